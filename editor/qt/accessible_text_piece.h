#pragma once

#include <QAccessible>
#include <QString>
#include <utility>

namespace seedcraft {

// A fixed text that answers a screen reader's queries of what lies before, at and after an
// offset by Qt's own rules, which read all of the text they are given: a box of millions of
// lines gives it the lines around the offset. It has no caret, selection or place on screen.
class AccessibleTextPiece : public QAccessibleTextInterface {
 public:
  explicit AccessibleTextPiece(QString text) : text_(std::move(text)) {}

  void selection(int, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
  }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override {
    return text_.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(text_.size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int*, int*) const override { return {}; }

 private:
  QString text_;
};

}  // namespace seedcraft
