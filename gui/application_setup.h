#pragma once

class QApplication;
class QWidget;

namespace seedcraft {

// The one font of both programs, small enough that every caption fits the box laid out for it,
// and Qt's own texts (standard buttons, choosers) in Russian.
void SetUpApplication(QApplication& application);

// Shows a fixed-size top-level window centred on its screen.
void ShowCentred(QWidget& window);

}  // namespace seedcraft
