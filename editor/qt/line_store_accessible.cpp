#include "editor/qt/line_store_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "editor/qt/accessible_text_piece.h"
#include "editor/qt/line_store_box.h"
#include "editor/qt/text_lines.h"

namespace seedcraft {
namespace {

// Where the text a screen reader asks for lies from the offset it gives.
enum class Side { Before, At, After };

// The box as a screen reader sees it: an editable multi-line text with one selection at most.
// Offsets are positions in the box's text, as UTF-16 units.
class LineStoreAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
 public:
  explicit LineStoreAccessible(LineStoreBox* box)
      : QAccessibleWidget(box, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) {
      return static_cast<QAccessibleTextInterface*>(this);
    }
    if (type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }

  QString text(QAccessible::Text type) const override {
    return type == QAccessible::Value ? box()->Text() : QAccessibleWidget::text(type);
  }

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && selectionCount() == 1) {
      *startOffset = static_cast<int>(std::min(box()->anchor(), box()->caret()));
      *endOffset = static_cast<int>(std::max(box()->anchor(), box()->caret()));
    }
  }
  int selectionCount() const override { return box()->anchor() != box()->caret() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) {
      box()->Select(box()->caret(), box()->caret());
    }
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex == 0) {
      box()->Select(startOffset, endOffset);
    }
  }
  int cursorPosition() const override { return static_cast<int>(box()->caret()); }
  void setCursorPosition(int position) override { box()->Select(position, position); }
  QString text(int startOffset, int endOffset) const override {
    const QString& text = box()->Text();
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, text.size());
    const qsizetype end = std::clamp<qsizetype>(endOffset, start, text.size());
    return text.mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(box()->Text().size()); }
  QRect characterRect(int offset) const override {
    const QRect rect = box()->CharacterRect(offset);
    return QRect(box()->mapToGlobal(rect.topLeft()), rect.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return static_cast<int>(box()->PositionAtPoint(box()->mapFromGlobal(point)));
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    box()->ScrollTo(endIndex);
    box()->ScrollTo(startIndex);
  }
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override {
    return TextAround(Side::Before, offset, boundaryType, startOffset, endOffset);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override {
    return TextAround(Side::At, offset, boundaryType, startOffset, endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override {
    return TextAround(Side::After, offset, boundaryType, startOffset, endOffset);
  }

  void deleteText(int startOffset, int endOffset) override {
    box()->Replace(startOffset, endOffset, {});
  }
  void insertText(int offset, const QString& text) override {
    box()->Replace(offset, offset, text);
  }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    box()->Replace(startOffset, endOffset, text);
  }

 private:
  LineStoreBox* box() const { return static_cast<LineStoreBox*>(widget()); }

  // Qt's answer for the whole text, found in the lines around the offset: Qt's rules break
  // characters, words and sentences at every line feed, so the lines around decide alone, but a
  // word query passes a line feed that no word stands next to and a line query looks at the
  // line before or after. So an answer that reaches the edge of the lines asked is not taken
  // unless that edge is the text's; twice as many lines are asked then.
  QString TextAround(Side side, int offset, QAccessible::TextBoundaryType boundaryType,
                     int* startOffset, int* endOffset) const {
    const TextLines& lines = box()->Lines();
    const qsizetype size = lines.size();
    const qsizetype position = offset == -1 ? size : offset;
    if (position < 0 || position > size || boundaryType == QAccessible::NoBoundary) {
      return Ask(*this, side, offset, boundaryType, startOffset, endOffset);
    }
    if (side == Side::At && QtNeverAnswers(lines, boundaryType, position)) {
      *startOffset = *endOffset = -1;
      return {};
    }
    const qsizetype line = lines.LineOf(position);
    for (qsizetype reach = 1;; reach *= 2) {
      const qsizetype from = lines.LineStart(std::max<qsizetype>(0, line - reach));
      const qsizetype to =
          line + reach + 1 < lines.LineCount() ? lines.LineStart(line + reach + 1) : size;
      const AccessibleTextPiece piece(lines.text().mid(from, to - from));
      int start = -1;
      int end = -1;
      QString found =
          Ask(piece, side, static_cast<int>(position - from), boundaryType, &start, &end);
      // No answer at all comes only from the end the query looks towards.
      const bool sure = start == -1 ? (side == Side::Before ? from == 0 : to == size)
                                    : (start > 0 || from == 0) && (end < to - from || to == size);
      if (sure || (from == 0 && to == size)) {
        *startOffset = start == -1 ? -1 : start + static_cast<int>(from);
        *endOffset = end == -1 ? -1 : end + static_cast<int>(from);
        return found;
      }
    }
  }

  // Whether Qt's own rules, asked for the word or sentence at `position`, never come back: they
  // do at the end of a text that an item ends at (a sentence always, a word when the last
  // character is one's), and at the start of one whose first character begins no word. There
  // is no item to give there.
  static bool QtNeverAnswers(const TextLines& lines, QAccessible::TextBoundaryType boundaryType,
                             qsizetype position) {
    const qsizetype size = lines.size();
    if (size == 0 || (position != 0 && position != size) ||
        (boundaryType != QAccessible::WordBoundary &&
         boundaryType != QAccessible::SentenceBoundary)) {
      return false;
    }
    // The boundaries at either end depend on the line there alone.
    const qsizetype from =
        position == 0 ? 0 : lines.LineStart(std::max<qsizetype>(0, lines.LineCount() - 2));
    const qsizetype to = position == 0 && lines.LineCount() > 1 ? lines.LineStart(1) : size;
    QTextBoundaryFinder finder(boundaryType == QAccessible::WordBoundary
                                   ? QTextBoundaryFinder::Word
                                   : QTextBoundaryFinder::Sentence,
                               lines.text().mid(from, to - from));
    finder.setPosition(position - from);
    const bool itemEdge = (finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem |
                                                       QTextBoundaryFinder::EndOfItem)) != 0;
    return position == 0 ? !itemEdge : itemEdge;
  }

  // Qt's own rules, as they answer for `text`.
  static QString Ask(const QAccessibleTextInterface& text, Side side, int offset,
                     QAccessible::TextBoundaryType boundaryType, int* startOffset, int* endOffset) {
    switch (side) {
      case Side::Before:
        return text.QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset,
                                                               endOffset);
      case Side::At:
        return text.QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset,
                                                           endOffset);
      case Side::After:
        break;
    }
    return text.QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset,
                                                          endOffset);
  }
};

QAccessibleInterface* CreateLineStoreAccessible(const QString& className, QObject* object) {
  if (object != nullptr && object->isWidgetType() &&
      className == QLatin1String(LineStoreBox::staticMetaObject.className())) {
    return new LineStoreAccessible(static_cast<LineStoreBox*>(object));
  }
  return nullptr;
}

}  // namespace

void InstallLineStoreAccessible() {
  static const bool installed = [] {
    QAccessible::installFactory(&CreateLineStoreAccessible);
    return true;
  }();
  static_cast<void>(installed);
}

}  // namespace seedcraft
