#pragma once

class QApplication;
class QWidget;

namespace seedcraft {

// The one font of both programs, small enough that every caption fits the box laid out for it,
// and Qt's own texts (standard buttons, choosers) and formats (dates, sizes, file types) in
// Russian.
void SetUpApplication(QApplication& application);

// Who the program is to the desktop: its window icon, and the id of its desktop entry (as
// installed under share/applications, without ".desktop"), by which the task switcher and
// Wayland find its name and icon.
void SetDesktopIdentity(const char* desktopEntry);

// Shows a fixed-size top-level window centred on its screen, with the focus cues showing from
// the start, as a Windows dialog shows them.
void ShowCentred(QWidget& window);

}  // namespace seedcraft
