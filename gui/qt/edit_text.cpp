/*
 * Sets a field's text, then rewinds the cursor, which setText leaves at the end.
 */
#include "gui/qt/edit_text.h"

#include <QLineEdit>
#include <QString>

namespace seedcraft {

void SetEditText(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setCursorPosition(0);
}

}  // namespace seedcraft
