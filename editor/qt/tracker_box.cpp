/*
 * Keeps two text boxes in the same place and shows one of them at a time. SetText turns the breaks
 * into line feeds, asks FitsTextDocument which box suits the text, fills that one, empties the
 * other and calls Show. Which box is hidden is the sole record of that choice: Text, Lines, Shown
 * and resizeEvent go by it, so filling a box and showing it belong together. Key presses for
 * either box pass through eventFilter first.
 */
#include "editor/qt/tracker_box.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextDocument>
#include <algorithm>

#include "editor/qt/line_store_box.h"
#include "editor/qt/text_lines.h"

namespace seedcraft {
namespace {

// Whether a text document shows `text`, whose lines end in line feeds, quickly and keeps it as it
// stands: it would take the frame marks U+FDD0 and U+FDD1 for line breaks.
bool FitsTextDocument(const QString& text) {
  // Starts at 1 because a text without a break is one line: 99,999 line feeds make 100,000 lines
  // and still fit, one more does not.
  qsizetype lines = 1;
  qsizetype lineStart = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == u'\n') {
      if (i - lineStart > TrackerBox::kDocumentLineLength || ++lines > TrackerBox::kDocumentLines) {
        return false;
      }
      lineStart = i + 1;
    } else if (c == 0xFDD0 || c == 0xFDD1) {
      return false;
    }
  }
  // The last line has no line feed after it, so the loop has not measured it.
  return text.size() - lineStart <= TrackerBox::kDocumentLineLength;
}

}  // namespace

TrackerBox::TrackerBox(QWidget* parent)
    : QWidget(parent), textBox_(new QPlainTextEdit(this)), lineStore_(new LineStoreBox(this)) {
  textBox_->setLineWrapMode(QPlainTextEdit::NoWrap);
  textBox_->setTabStopDistance(8 * textBox_->fontMetrics().horizontalAdvance(u' '));
  textBox_->installEventFilter(this);
  lineStore_->installEventFilter(this);
  // Hides the line store explicitly; left alone, it would appear together with its parent.
  Show(textBox_);
}

void TrackerBox::Show(QAbstractScrollArea* box) {
  QAbstractScrollArea* other = box == textBox_ ? static_cast<QAbstractScrollArea*>(lineStore_)
                                               : static_cast<QAbstractScrollArea*>(textBox_);
  // Read before the hide below, which takes the focus away from the box that has it.
  const bool focused = other->hasFocus();
  // resizeEvent sizes just the shown box, so this one may still have an old size.
  box->setGeometry(rect());
  box->show();
  setFocusProxy(box);
  other->hide();
  if (focused) {
    box->setFocus();
  }
}

void TrackerBox::SetText(const QString& text) {
  const QString lines = TextLines::WithLineFeeds(text);
  if (FitsTextDocument(lines)) {
    textBox_->setPlainText(lines);
    lineStore_->SetText({});
    Show(textBox_);
  } else {
    textBox_->clear();
    lineStore_->SetText(lines);
    Show(lineStore_);
  }
}

// A document's raw text separates its paragraphs with U+2029, which WithLineFeeds turns back into
// line feeds.
QString TrackerBox::Text() const {
  if (InLineStore()) {
    return lineStore_->Text();
  }
  // The raw text keeps a no-break space a no-break space, which toPlainText() makes a space.
  return TextLines::WithLineFeeds(textBox_->document()->toRawText());
}

std::vector<std::string> TrackerBox::Lines() const {
  std::vector<std::string> lines;
  const QString text = Text();
  // Splitting an empty text would give one empty line. A final line feed does count: "a\n" gives
  // "a" and "".
  if (text.isEmpty()) {
    return lines;
  }
  lines.reserve(static_cast<std::size_t>(text.count(u'\n')) + 1);
  for (const QStringView line : QStringView(text).tokenize(u'\n')) {
    const QByteArray utf8 = line.toUtf8();
    lines.emplace_back(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  }
  return lines;
}

// isHidden() tells the box's own state, so the answer holds even before the window is shown, while
// isVisible() is still false for both boxes.
bool TrackerBox::InLineStore() const { return !lineStore_->isHidden(); }

QAbstractScrollArea* TrackerBox::Shown() const {
  return InLineStore() ? static_cast<QAbstractScrollArea*>(lineStore_)
                       : static_cast<QAbstractScrollArea*>(textBox_);
}

bool TrackerBox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool control = key->modifiers() & Qt::ControlModifier;
    const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    // Shift+Tab, Ctrl+Tab and Ctrl+Shift+Tab move the focus; a plain Tab goes on to the box.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (control || back)) {
      // Called on this widget, not on the inner box, and true is returned so that the box does not
      // handle the key as well.
      focusNextPrevChild(!back);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TrackerBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Shown()->setGeometry(rect());
}

}  // namespace seedcraft
