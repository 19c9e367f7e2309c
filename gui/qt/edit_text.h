#pragma once

class QLineEdit;
class QString;

namespace seedcraft {

// Puts `text` into a one-line field and shows it from its start, as an edit control does when
// its text is set: a long path shows where it begins rather than where it ends.
void SetEditText(QLineEdit* edit, const QString& text);

}  // namespace seedcraft
