#include "editor/qt/tracker_box.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>

namespace seedcraft {

TrackerBox::TrackerBox(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTabChangesFocus(false);
}

std::vector<std::string> TrackerBox::Lines() const {
  std::vector<std::string> lines;
  if (document()->isEmpty()) {
    return lines;
  }
  for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
    // A soft break (Shift+Enter) ends a line on screen as well. Carriage returns never reach a
    // block: the document turns them into paragraph breaks.
    for (const QString& line : block.text().split(QChar::LineSeparator)) {
      lines.push_back(line.toStdString());
    }
  }
  return lines;
}

bool TrackerBox::focusNextPrevChild(bool next) {
  if (next) {
    return false;
  }
  return QWidget::focusNextPrevChild(next);
}

void TrackerBox::keyPressEvent(QKeyEvent* event) {
  const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
  if (tab && (event->modifiers() & Qt::ControlModifier)) {
    const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    QWidget::focusNextPrevChild(!back);
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

}  // namespace seedcraft
