#include "editor/qt/line_store_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <algorithm>

#include "editor/qt/line_store_box.h"

namespace seedcraft {
namespace {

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
