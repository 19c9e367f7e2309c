#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPainter>
#include <QRect>
#include <QString>
#include <map>
#include <vector>

#include "editor/qt/text_lines.h"

namespace seedcraft {

// An editable plain text without wrapping that keeps its text as lines of one buffer and lays
// out only the lines on screen, so that a torrent's millions of trackers show at once and stay
// editable (a text document would spend gigabytes and half a minute on them). The trackers box
// shows it only for lists too large for a text document. A Tab without Shift, Ctrl or Alt is
// typed into the text.
class LineStoreBox : public QAbstractScrollArea {
  Q_OBJECT
  // The whole text under the name a text edit gives it, for tools that read a window's fields
  // without knowing this class.
  Q_PROPERTY(QString plainText READ Text)

 public:
  explicit LineStoreBox(QWidget* parent = nullptr);

  void SetText(const QString& text);
  const QString& Text() const { return lines_.text(); }
  const TextLines& Lines() const { return lines_; }

  // The caret, as a position in Text(); the selection runs from the anchor to the caret.
  qsizetype caret() const { return caret_; }
  qsizetype anchor() const { return anchor_; }
  void Select(qsizetype anchor, qsizetype caret);
  // Types `inserted` over the text from `from` to `to`, as the keyboard or a paste would.
  void Replace(qsizetype from, qsizetype to, const QString& inserted);
  // Where the character at `position` is drawn, in the box's own coordinates.
  QRect CharacterRect(qsizetype position) const;
  // The position nearest to `point`, in the box's own coordinates.
  qsizetype PositionAtPoint(QPoint point) const;
  // Scrolls so that `position` is in view.
  void ScrollTo(qsizetype position);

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
  // Where a piece of a long line starts, and the pixel where it is drawn from the line's start.
  struct Piece {
    qsizetype start;
    qreal x;
  };

  void Insert(const QString& text);
  bool HasSelection() const { return anchor_ != caret_; }
  qsizetype SelectionStart() const { return std::min(anchor_, caret_); }
  qsizetype SelectionEnd() const { return std::max(anchor_, caret_); }
  QString SelectedText() const;
  // Replaces `removed`, which starts at `from`, with `inserted` (line feeds only), and what was
  // measured of the text with it.
  void ChangeText(qsizetype from, const QString& removed, const QString& inserted);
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
  // The pieces of a long line up to the one holding `column` and up to the first one that starts
  // beyond pixel `x`, measured when first asked for.
  const std::vector<Piece>& PiecesUpTo(qsizetype line, qsizetype column, qreal x) const;
  int LineWidth(qsizetype line) const;
  // Counts `width` of `line` towards the horizontal range.
  void NoteWidth(qsizetype line, int width) const;
  void MeasureAgain();
  // Draws what of `line` is in view, from `left` on `baseline`.
  void DrawTextLine(QPainter& painter, qsizetype line, int left, int baseline) const;
  int LineHeight() const;
  int VisibleLineCount() const;
  void UpdateScrollBars();
  void ShowCaret();
  void RestartBlink();
  // Tells screen readers what changed, when one listens.
  void TellAccessibility(qsizetype from, const QString& removed, const QString& inserted);
  void TellCaretMoved();

  TextLines lines_;
  qsizetype caret_ = 0;
  qsizetype anchor_ = 0;
  // The widest line measured so far and its number (-1 for none): lines are measured when they
  // are drawn, not all at once, and measured again when the widest one is edited.
  mutable int widestLine_ = 0;
  mutable qsizetype widestLineNumber_ = -1;
  // The measured pieces of the long lines, by line number.
  mutable std::map<qsizetype, std::vector<Piece>> pieces_;
  // Where Up and Down aim, so that a short line on the way does not pull the caret left; -1 when
  // the last move was not up or down.
  int verticalMoveX_ = -1;
  std::vector<Edit> undo_;
  std::vector<Edit> redo_;  // each the inverse of an edit taken back
  QBasicTimer blink_;
  bool caretShown_ = false;
};

}  // namespace seedcraft
