#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPainter>
#include <QString>
#include <string>
#include <vector>

#include "editor/qt/text_lines.h"

namespace seedcraft {

// The trackers box: an editable plain text without wrapping, one URL a line. It keeps its text
// as lines of one buffer and lays out only the lines on screen, so that a torrent's millions of
// trackers show at once and stay editable (a text document would spend gigabytes and half a
// minute on them). A Tab without Shift, Ctrl or Alt is typed into the text; Shift+Tab and
// Ctrl+Tab move the focus on as elsewhere.
class TrackerBox : public QAbstractScrollArea {
  Q_OBJECT
  // The whole text under the name a text edit gives it, for tools that read a window's fields
  // without knowing this class.
  Q_PROPERTY(QString plainText READ Text)

 public:
  explicit TrackerBox(QWidget* parent = nullptr);

  void SetText(const QString& text);
  QString Text() const { return lines_.text(); }
  // Every line as the user sees it, without its line break; none when the box is empty.
  std::vector<std::string> Lines() const;

  // The caret, as a position in Text(); the selection runs from the anchor to the caret.
  qsizetype caret() const { return caret_; }

 protected:
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  struct Edit {
    qsizetype position;
    QString removed;
    QString inserted;
  };

  // Types `text` over the selection, as the keyboard or a paste would.
  void Insert(const QString& text);
  bool HasSelection() const { return anchor_ != caret_; }
  qsizetype SelectionStart() const { return std::min(anchor_, caret_); }
  qsizetype SelectionEnd() const { return std::max(anchor_, caret_); }
  QString SelectedText() const;
  void Replace(qsizetype from, qsizetype to, const QString& inserted);
  void Undo();
  void Redo();
  // Takes back the last edit of `from` and keeps its inverse in `onto`.
  void StepBack(std::vector<Edit>& from, std::vector<Edit>& onto);
  void Copy() const;
  void Paste();
  void DeleteSelection();
  // Puts the caret at `position`; the selection grows from its anchor when `select` is set.
  void MoveCaret(qsizetype position, bool select);
  bool MoveByKey(const QKeyEvent* event);
  qsizetype PositionAt(QPoint point) const;
  // The position on `line` nearest to `x`, in pixels from the line's start.
  qsizetype PositionOnLine(qsizetype line, int x) const;
  // Where `column` of `line` starts, in pixels from the line's start.
  int ColumnX(qsizetype line, qsizetype column) const;
  int CellWidth() const;
  int LineWidth(qsizetype line) const;
  // Draws what of `line` is in view, from `left` on `baseline`.
  void DrawTextLine(QPainter& painter, qsizetype line, int left, int baseline) const;
  int LineHeight() const;
  int VisibleLineCount() const;
  void UpdateScrollBars();
  void ShowCaret();
  void RestartBlink();

  TextLines lines_;
  qsizetype caret_ = 0;
  qsizetype anchor_ = 0;
  // The widest line measured so far: lines are measured when they are drawn, not all at once.
  int widestLine_ = 0;
  // Where Up and Down aim, so that a short line on the way does not pull the caret left; -1 when
  // the last move was not up or down.
  int verticalMoveX_ = -1;
  std::vector<Edit> undo_;
  std::vector<Edit> redo_;  // each the inverse of an edit taken back
  QBasicTimer blink_;
  bool caretShown_ = false;
};

}  // namespace seedcraft
