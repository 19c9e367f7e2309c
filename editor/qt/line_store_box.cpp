/*
 * Implements an editable, unwrapped text box that measures and draws mainly the lines in view.
 * Keys, mouse, drops and the menu end in either MoveCaret or Replace; Replace and StepBack both
 * change the text through ChangeText, which keeps the measured widths in step with the buffer.
 * Caret moves then pass through ShowCaret, which scrolls, restarts the blink and asks for a
 * repaint. All horizontal geometry, from painting to clicks, comes from ColumnX. Painting also
 * measures, so const methods update the widest line and the cached pieces, and the scroll range
 * grows as lines are seen.
 */
#include "editor/qt/line_store_box.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/qt/line_store_accessible.h"

namespace seedcraft {
namespace {

constexpr int kMargin = 3;
// A whole text of so few lines and characters is measured at once, so that its scroll range is
// right from the start; a larger one as its lines come into view.
constexpr qsizetype kLinesMeasuredAtOnce = 10000;
constexpr qsizetype kCharactersMeasuredAtOnce = 1000000;
// A longer line is measured and drawn in pieces of about this many characters, each laid out
// once and then kept: a hostile line of millions of characters then costs no more to scroll,
// click in or type into than a long address does, where laying it all out would take seconds at
// every key.
constexpr qsizetype kPieceLength = 1024;

// Where `text` ends when it starts at `x`, tabs jumping to the next tab stop from the line's
// start. In fractions of a pixel, as the glyphs are placed, so that pieces add up to the line.
qreal Advance(const QFontMetricsF& metrics, QStringView text, qreal x) {
  // Tab stops lie eight spaces apart. In a font whose space has no width, a tab adds nothing,
  // which avoids a division by zero below.
  const qreal tabStop = 8 * metrics.horizontalAdvance(u' ');
  qsizetype segmentStart = 0;
  // Runs one step past the end so that the segment after the last tab is counted as well.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == u'\t') {
      x += metrics.horizontalAdvance(text.mid(segmentStart, i - segmentStart).toString());
      if (i < text.size() && tabStop > 0) {
        // Goes to the next stop strictly beyond x: with stops every 32 pixels, both 32 and 40 lead
        // to 64, so a tab always has a width.
        x = (std::floor(x / tabStop) + 1) * tabStop;
      }
      segmentStart = i + 1;
    }
  }
  return x;
}

// Draws `text` from `x` on the baseline `y`, tabs as Advance takes them.
void DrawLine(QPainter& painter, const QFontMetricsF& metrics, QStringView text, qreal x, int y) {
  // The steps must match Advance exactly, or the caret, the selection and clicks would part from
  // the drawn glyphs.
  const qreal tabStop = 8 * metrics.horizontalAdvance(u' ');
  qsizetype segmentStart = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == u'\t') {
      const QString segment = text.mid(segmentStart, i - segmentStart).toString();
      painter.drawText(QPointF(x, y), segment);
      x += metrics.horizontalAdvance(segment);
      if (i < text.size() && tabStop > 0) {
        x = (std::floor(x / tabStop) + 1) * tabStop;
      }
      segmentStart = i + 1;
    }
  }
}

// Whether a piece may start at `i`: not inside a surrogate pair, before a combining mark or an
// emoji modifier, nor next to a zero-width joiner, which would all draw a character in halves.
bool StartsPiece(QStringView text, qsizetype i) {
  // Reads the character before `i`, so `i` must be at least 1; PiecesUpTo asks only from
  // kPieceLength on.
  if (text[i].isLowSurrogate() || text[i] == QChar(0x200D) || text[i - 1] == QChar(0x200D)) {
    return false;
  }
  char32_t code = text[i].unicode();
  if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
    code = QChar::surrogateToUcs4(text[i], text[i + 1]);
  }
  return !QChar::isMark(code) && !(code >= 0x1F3FB && code <= 0x1F3FF);
}

// Only white space parts words, so Ctrl with an arrow or a double click takes a whole address, its
// dots and slashes included.
bool IsWordSeparator(QChar c) { return c.isSpace(); }

}  // namespace

LineStoreBox::LineStoreBox(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  // Text dragged in, a tracker's address from a web page for one, lands where it is dropped.
  viewport()->setAcceptDrops(true);
  // The vertical bar counts lines and the horizontal one pixels; each conversion between a row and
  // a line number relies on this.
  verticalScrollBar()->setSingleStep(1);
  UpdateScrollBars();
  InstallLineStoreAccessible();
}

// Starts afresh: the edits kept for undo hold positions in the old text, so they go with it. The
// old pieces must be gone before MeasureAgain, which measures long lines through them.
void LineStoreBox::SetText(const QString& text) {
  lines_.SetText(text);
  caret_ = anchor_ = 0;
  verticalMoveX_ = -1;
  undo_.clear();
  redo_.clear();
  pieces_.clear();
  MeasureAgain();
  UpdateScrollBars();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

// With no selection both ends are the caret, so the text goes in there; otherwise it takes the
// selection's place.
void LineStoreBox::Insert(const QString& text) { Replace(SelectionStart(), SelectionEnd(), text); }

QString LineStoreBox::SelectedText() const {
  return lines_.text().mid(SelectionStart(), SelectionEnd() - SelectionStart());
}

// The way in for each new edit, as opposed to undo and redo. Positions out of range are clamped,
// and a `to` before `from` counts as `from`. An edit that neither removes nor inserts leaves the
// undo and redo lists alone.
void LineStoreBox::Replace(qsizetype from, qsizetype to, const QString& inserted) {
  from = std::clamp<qsizetype>(from, 0, lines_.size());
  to = std::clamp<qsizetype>(to, from, lines_.size());
  // The removed text is copied out before the buffer changes. From here on only the converted text
  // counts, as its length may differ from that of `inserted`.
  Edit edit{from, lines_.text().mid(from, to - from), TextLines::WithLineFeeds(inserted)};
  if (edit.removed.isEmpty() && edit.inserted.isEmpty()) {
    return;
  }
  ChangeText(from, edit.removed, edit.inserted);
  caret_ = anchor_ = from + edit.inserted.size();
  undo_.push_back(std::move(edit));
  // The edits taken back held positions in a text that this edit has just changed, so they can no
  // longer be redone.
  redo_.clear();
  ShowCaret();
  TellCaretMoved();
}

// Changes the buffer and what was measured of it, but neither the caret nor the undo lists, which
// Replace and StepBack set afterwards. `removed` must be exactly the text that stands at `from`,
// since its length alone decides how much is taken out.
void LineStoreBox::ChangeText(qsizetype from, const QString& removed, const QString& inserted) {
  const qsizetype to = from + removed.size();
  // The line numbers and the column must be read before the buffer changes, because the measured
  // pieces are still filed under the old numbers.
  const qsizetype firstLine = lines_.LineOf(from);
  const qsizetype lastLine = lines_.LineOf(to);
  const qsizetype column = from - lines_.LineStart(firstLine);
  const qsizetype linesBefore = lines_.LineCount();
  lines_.Replace(from, to, inserted);
  const qsizetype shift = lines_.LineCount() - linesBefore;
  // What was measured before the change stays; the lines after it only move.
  std::map<qsizetype, std::vector<Piece>> kept;
  for (auto& [line, pieces] : pieces_) {
    if (line < firstLine) {
      kept.emplace(line, std::move(pieces));
    } else if (line == firstLine) {
      // A piece's pixel depends only on the text before it, so those starting before the change
      // stay right: with starts 0, 1024 and 2048 and a change at column 1500, only the last goes.
      // The search skips the first piece, which stands at 0 whatever the line holds.
      const auto changed = std::find_if(pieces.begin() + 1, pieces.end(),
                                        [column](const Piece& p) { return p.start >= column; });
      pieces.erase(changed, pieces.end());
      kept.emplace(line, std::move(pieces));
    } else if (line > lastLine) {
      kept.emplace(line + shift, std::move(pieces));
    }
  }
  pieces_ = std::move(kept);
  // A widest line above the change needs nothing, and neither does -1, which is below every line
  // number.
  if (widestLineNumber_ > lastLine) {
    widestLineNumber_ += shift;
  } else if (widestLineNumber_ >= firstLine) {
    // The widest line may have become narrower, by what was taken out of it or by a line break
    // put into it: the range is measured again, from the lines in view when there are too many
    // to measure at once.
    MeasureAgain();
  }
  // Sent after the buffer has changed, so that a screen reader that asks back at once reads the
  // new text.
  TellAccessibility(from, removed, inserted);
}

void LineStoreBox::TellAccessibility(qsizetype from, const QString& removed,
                                     const QString& inserted) {
  // Spares building events, which hold the changed text, on each key when nothing listens.
  if (!QAccessible::isActive()) {
    return;
  }
  const int position = static_cast<int>(from);
  if (removed.isEmpty()) {
    QAccessibleTextInsertEvent event(this, position, inserted);
    QAccessible::updateAccessibility(&event);
  } else if (inserted.isEmpty()) {
    QAccessibleTextRemoveEvent event(this, position, removed);
    QAccessible::updateAccessibility(&event);
  } else {
    QAccessibleTextUpdateEvent event(this, position, removed, inserted);
    QAccessible::updateAccessibility(&event);
  }
}

void LineStoreBox::TellCaretMoved() {
  if (!QAccessible::isActive()) {
    return;
  }
  // A selection is reported in addition to the caret, which is reported in either case.
  if (HasSelection()) {
    QAccessibleTextSelectionEvent selection(this, static_cast<int>(SelectionStart()),
                                            static_cast<int>(SelectionEnd()));
    QAccessible::updateAccessibility(&selection);
  }
  QAccessibleTextCursorEvent cursor(this, static_cast<int>(caret_));
  QAccessible::updateAccessibility(&cursor);
}

void LineStoreBox::Undo() { StepBack(undo_, redo_); }

void LineStoreBox::Redo() { StepBack(redo_, undo_); }

// Undo and redo are the same step with the two lists swapped. If "b" was typed over "a" at 5, undo
// puts "a" back, leaves the caret at 6 and stores the edit as removing "b" and inserting "a"; redo
// reverses that in the same way. It calls ChangeText rather than Replace, which would record a new
// edit and clear the redo list.
void LineStoreBox::StepBack(std::vector<Edit>& from, std::vector<Edit>& onto) {
  if (from.empty()) {
    return;
  }
  Edit edit = std::move(from.back());
  from.pop_back();
  ChangeText(edit.position, edit.inserted, edit.removed);
  caret_ = anchor_ = edit.position + edit.removed.size();
  // What was just done, the way round that takes it back again.
  std::swap(edit.removed, edit.inserted);
  onto.push_back(std::move(edit));
  ShowCaret();
  TellCaretMoved();
}

void LineStoreBox::Copy() const {
  // Without a selection the clipboard keeps what it holds.
  if (HasSelection()) {
    QApplication::clipboard()->setText(SelectedText());
  }
}

void LineStoreBox::Paste() {
  const QString pasted = QApplication::clipboard()->text();
  // Inserting an empty string would delete the selection, so a clipboard without text, holding an
  // image for instance, must change nothing.
  if (!pasted.isEmpty()) {
    Insert(pasted);
  }
}

// Without a selection Replace finds nothing to remove or insert and returns, so callers need not
// check first.
void LineStoreBox::DeleteSelection() { Replace(SelectionStart(), SelectionEnd(), {}); }

// Each call ends the run of Up and Down moves, since ShowCaret forgets their aim; MoveByKey sets
// it again afterwards.
void LineStoreBox::MoveCaret(qsizetype position, bool select) {
  caret_ = std::clamp<qsizetype>(position, 0, lines_.size());
  if (!select) {
    anchor_ = caret_;
  }
  ShowCaret();
  TellCaretMoved();
}

void LineStoreBox::Select(qsizetype anchor, qsizetype caret) {
  // The anchor is set first because MoveCaret, told to select, leaves it as it is.
  anchor_ = std::clamp<qsizetype>(anchor, 0, lines_.size());
  MoveCaret(caret, true);
}

QRect LineStoreBox::CharacterRect(qsizetype position) const {
  position = std::clamp<qsizetype>(position, 0, lines_.size());
  const qsizetype line = lines_.LineOf(position);
  const qsizetype column = position - lines_.LineStart(line);
  const int left = ColumnX(line, column);
  // At the end of a line there is no next column to measure to, so the position gets the width of
  // a space.
  const int right = column < lines_.LineEnd(line) - lines_.LineStart(line)
                        ? ColumnX(line, column + 1)
                        : left + fontMetrics().horizontalAdvance(u' ');
  // Negative for a line scrolled out above; the rectangle then lies outside the viewport.
  const int row = static_cast<int>(line - verticalScrollBar()->value());
  const QPoint origin(kMargin + left - horizontalScrollBar()->value(),
                      kMargin + row * LineHeight());
  return QRect(viewport()->mapTo(this, origin), QSize(std::max(1, right - left), LineHeight()));
}

qsizetype LineStoreBox::PositionAtPoint(QPoint point) const {
  return PositionAt(viewport()->mapFrom(this, point));
}

void LineStoreBox::ScrollTo(qsizetype position) {
  // Lends the caret to ShowCaret, which scrolls to wherever the caret is, and then puts it back,
  // so that no caret move is reported and the selection stays.
  const qsizetype keptCaret = caret_;
  const qsizetype keptAnchor = anchor_;
  caret_ = std::clamp<qsizetype>(position, 0, lines_.size());
  ShowCaret();
  caret_ = keptCaret;
  anchor_ = keptAnchor;
  viewport()->update();
}

// Returns false, with nothing changed, for a key that does not move the caret, so that
// keyPressEvent can try it as a command or as text.
bool LineStoreBox::MoveByKey(const QKeyEvent* event) {
  const bool select = event->modifiers() & Qt::ShiftModifier;
  const bool word = event->modifiers() & Qt::ControlModifier;
  const QString& text = lines_.text();
  const qsizetype line = lines_.LineOf(caret_);
  const int aimX =
      verticalMoveX_ >= 0 ? verticalMoveX_ : ColumnX(line, caret_ - lines_.LineStart(line));
  bool vertical = false;
  const auto toLine = [this, aimX, &vertical](qsizetype target) {
    vertical = true;
    return PositionOnLine(std::clamp<qsizetype>(target, 0, lines_.LineCount() - 1), aimX);
  };
  qsizetype target = caret_;
  switch (event->key()) {
    case Qt::Key_Left:
      // An arrow without Shift first collapses the selection to its edge on that side instead of
      // moving on by a character.
      if (!select && HasSelection() && !word) {
        target = SelectionStart();
      } else if (word) {
        while (target > 0 && IsWordSeparator(text[target - 1])) --target;
        while (target > 0 && !IsWordSeparator(text[target - 1])) --target;
      } else if (target > 0) {
        // A surrogate pair is one character, so the caret steps over both halves; a lone surrogate
        // counts as one.
        target -=
            target > 1 && text[target - 1].isLowSurrogate() && text[target - 2].isHighSurrogate()
                ? 2
                : 1;
      }
      break;
    case Qt::Key_Right:
      if (!select && HasSelection() && !word) {
        target = SelectionEnd();
      } else if (word) {
        while (target < text.size() && !IsWordSeparator(text[target])) ++target;
        while (target < text.size() && IsWordSeparator(text[target])) ++target;
      } else if (target < text.size()) {
        target += target + 1 < text.size() && text[target].isHighSurrogate() &&
                          text[target + 1].isLowSurrogate()
                      ? 2
                      : 1;
      }
      break;
    case Qt::Key_Up:
      // On the first line Up goes to the start of the text, as Down on the last goes to its end.
      // Neither calls toLine, so the aim is dropped.
      target = line == 0 ? 0 : toLine(line - 1);
      break;
    case Qt::Key_Down:
      target = line + 1 == lines_.LineCount() ? text.size() : toLine(line + 1);
      break;
    case Qt::Key_PageUp:
      target = toLine(line - VisibleLineCount());
      break;
    case Qt::Key_PageDown:
      target = toLine(line + VisibleLineCount());
      break;
    case Qt::Key_Home:
      target = word ? 0 : lines_.LineStart(line);
      break;
    case Qt::Key_End:
      target = word ? text.size() : lines_.LineEnd(line);
      break;
    default:
      return false;
  }
  MoveCaret(target, select);
  if (vertical) {
    // Must follow MoveCaret, whose ShowCaret resets the aim to -1.
    verticalMoveX_ = aimX;
  }
  return true;
}

bool LineStoreBox::focusNextPrevChild(bool next) {
  // A plain Tab is text here; Shift+Tab arrives as a move back and still moves.
  if (next) {
    // Refusing the focus move makes QWidget hand the Tab to keyPressEvent, which types it.
    return false;
  }
  return QAbstractScrollArea::focusNextPrevChild(next);
}

void LineStoreBox::keyPressEvent(QKeyEvent* event) {
  RestartBlink();
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  if (MoveByKey(event)) {
    event->accept();
    return;
  }
  // The standard shortcuts are tried before the single keys, as some of them share a key:
  // Shift+Delete is Cut on some platforms and must not end as a plain Delete.
  if (event->matches(QKeySequence::Undo)) {
    Undo();
  } else if (event->matches(QKeySequence::Redo)) {
    Redo();
  } else if (event->matches(QKeySequence::Copy)) {
    Copy();
  } else if (event->matches(QKeySequence::Cut)) {
    // The copy must come first, as deleting leaves no selection to copy from.
    Copy();
    DeleteSelection();
  } else if (event->matches(QKeySequence::Paste)) {
    Paste();
  } else if (event->matches(QKeySequence::SelectAll)) {
    anchor_ = 0;
    MoveCaret(lines_.size(), true);
  } else if (event->key() == Qt::Key_Backspace) {
    if (HasSelection()) {
      DeleteSelection();
    } else if (caret_ > 0) {
      const QString& text = lines_.text();
      // Removes both halves of a surrogate pair, since half of one left behind is no valid
      // character.
      const bool pair =
          caret_ > 1 && text[caret_ - 1].isLowSurrogate() && text[caret_ - 2].isHighSurrogate();
      Replace(caret_ - (pair ? 2 : 1), caret_, {});
    }
  } else if (event->key() == Qt::Key_Delete) {
    if (HasSelection()) {
      DeleteSelection();
    } else if (caret_ < lines_.size()) {
      const QString& text = lines_.text();
      const bool pair = caret_ + 1 < text.size() && text[caret_].isHighSurrogate() &&
                        text[caret_ + 1].isLowSurrogate();
      Replace(caret_, caret_ + (pair ? 2 : 1), {});
    }
  } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Insert(QStringLiteral("\n"));
  } else if (event->key() == Qt::Key_Tab &&
             !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
    Insert(QStringLiteral("\t"));
  } else {
    const QString text = event->text();
    // Ctrl alone makes shortcuts, not text; Ctrl with Alt is AltGr on some keyboards.
    const bool shortcut = (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier);
    // A character beyond the first plane comes as two surrogates: its code point says whether it
    // prints.
    if (text.isEmpty() || !QChar::isPrint(text.toUcs4().front()) || shortcut) {
      // An ignored key goes on to the parent widget, so keys that mean nothing here can still work
      // there.
      event->ignore();
      return;
    }
    Insert(text);
  }
  event->accept();
}

void LineStoreBox::inputMethodEvent(QInputMethodEvent* event) {
  // Only finished text enters the buffer, through Insert like typed text, so one commit is one
  // step to undo.
  if (!event->commitString().isEmpty()) {
    Insert(event->commitString());
  }
  event->accept();
}

QVariant LineStoreBox::inputMethodQuery(Qt::InputMethodQuery query) const {
  const qsizetype line = lines_.LineOf(caret_);
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle: {
      const int x =
          kMargin - horizontalScrollBar()->value() + ColumnX(line, caret_ - lines_.LineStart(line));
      const int y = kMargin + static_cast<int>(line - verticalScrollBar()->value()) * LineHeight();
      return QRect(viewport()->mapTo(this, QPoint(x, y)), QSize(1, LineHeight()));
    }
    // Counted from the start of the caret's line, to match the surrounding text below, which is
    // that line alone.
    case Qt::ImCursorPosition:
      return static_cast<int>(caret_ - lines_.LineStart(line));
    case Qt::ImSurroundingText:
      return lines_.Line(line).toString();
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// Never below 1, because other methods divide by it.
int LineStoreBox::LineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

int LineStoreBox::VisibleLineCount() const {
  // Counts whole lines only, and at least one: a viewport 103 pixels high with lines of 16 gives
  // 100 / 16 = 6.
  return std::max(1, (viewport()->height() - kMargin) / LineHeight());
}

int LineStoreBox::ColumnX(qsizetype line, qsizetype column) const {
  const QStringView text = lines_.Line(line);
  const QFontMetricsF metrics(font());
  if (text.size() <= kPieceLength) {
    return qRound(Advance(metrics, text.left(column), 0));
  }
  const std::vector<Piece>& pieces = PiecesUpTo(line, column, -1);
  // The last piece that starts at or before `column`; there is one, as the first starts at 0. With
  // starts 0, 1024 and 2048, column 1500 is measured from 1024, so only 476 characters are laid
  // out. Rounding waits until the end so that errors do not add up over the pieces.
  const Piece& piece = *(std::upper_bound(pieces.begin(), pieces.end(), column,
                                          [](qsizetype c, const Piece& p) { return c < p.start; }) -
                         1);
  return qRound(Advance(metrics, text.mid(piece.start, column - piece.start), piece.x));
}

const std::vector<LineStoreBox::Piece>& LineStoreBox::PiecesUpTo(qsizetype line, qsizetype column,
                                                                 qreal x) const {
  // Goes on from the pieces already kept for the line. The returned reference points into this
  // cache, so it must not be held across an edit or SetText.
  std::vector<Piece>& pieces = pieces_[line];
  if (pieces.empty()) {
    pieces.push_back({0, 0});
  }
  const QStringView text = lines_.Line(line);
  const QFontMetricsF metrics(font());
  for (;;) {
    const Piece last = pieces.back();
    // A piece grows past kPieceLength until a character can be split off cleanly; the last one
    // takes whatever is left of the line.
    qsizetype next = last.start + kPieceLength;
    while (next < text.size() && !StartsPiece(text, next)) {
      ++next;
    }
    // Both aims must be met before the text runs out. A caller that cares only about the column
    // passes -1 for `x`, which every piece's start exceeds.
    if (next >= text.size() || (next > column && last.x > x)) {
      return pieces;
    }
    pieces.push_back({next, Advance(metrics, text.mid(last.start, next - last.start), last.x)});
  }
}

int LineStoreBox::LineWidth(qsizetype line) const {
  return ColumnX(line, lines_.LineEnd(line) - lines_.LineStart(line));
}

void LineStoreBox::NoteWidth(qsizetype line, int width) const {
  // The width only grows here; MeasureAgain is what starts it over.
  if (width > widestLine_) {
    widestLine_ = width;
    widestLineNumber_ = line;
  }
}

void LineStoreBox::MeasureAgain() {
  widestLine_ = 0;
  widestLineNumber_ = -1;
  // For a text over either limit the width stays at 0 until painting and ShowCaret note the lines
  // they meet.
  if (lines_.LineCount() <= kLinesMeasuredAtOnce && lines_.size() <= kCharactersMeasuredAtOnce) {
    for (qsizetype line = 0; line < lines_.LineCount(); ++line) {
      NoteWidth(line, LineWidth(line));
    }
  }
}

void LineStoreBox::DrawTextLine(QPainter& painter, qsizetype line, int left, int baseline) const {
  const QFontMetricsF metrics(font());
  const QStringView text = lines_.Line(line);
  if (text.size() <= kPieceLength) {
    DrawLine(painter, metrics, text, left, baseline);
    return;
  }
  // A piece ends where the next begins, so it is skipped when that lies left of the view. With
  // pieces at 0, 8000 and 16000, a view from 9000 to 9800 draws only the second.
  const int shownFrom = horizontalScrollBar()->value();
  const int shownTo = shownFrom + viewport()->width();
  const std::vector<Piece>& pieces = PiecesUpTo(line, 0, shownTo);
  for (std::size_t i = 0; i < pieces.size() && pieces[i].x <= shownTo; ++i) {
    const bool lastPiece = i + 1 == pieces.size();
    if (lastPiece || pieces[i + 1].x >= shownFrom) {
      const qsizetype end = lastPiece ? text.size() : pieces[i + 1].start;
      DrawLine(painter, metrics, text.mid(pieces[i].start, end - pieces[i].start),
               left + pieces[i].x, baseline);
    }
  }
}

qsizetype LineStoreBox::PositionAt(QPoint point) const {
  // A point above the text counts as the first row in view, and one below the last line as that
  // line, so a drag outside the box still finds a position.
  const qsizetype row = std::max(0, point.y() - kMargin) / LineHeight();
  const qsizetype line =
      std::clamp<qsizetype>(verticalScrollBar()->value() + row, 0, lines_.LineCount() - 1);
  return PositionOnLine(line, point.x() - kMargin + horizontalScrollBar()->value());
}

qsizetype LineStoreBox::PositionOnLine(qsizetype line, int x) const {
  const QStringView text = lines_.Line(line);
  // The first column whose left edge lies beyond x, found by halving: widths only grow.
  qsizetype low = 0;
  qsizetype high = text.size();
  while (low < high) {
    const qsizetype middle = (low + high) / 2;
    if (ColumnX(line, middle + 1) <= x) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  qsizetype column = low;
  // Picks the nearer edge of the character under x. With characters 10 pixels wide, x = 27 gives
  // column 2 from the search, and 7 > 3 moves it to 3; at 25, halfway, it stays at 2.
  if (column < text.size() && x - ColumnX(line, column) > ColumnX(line, column + 1) - x) {
    ++column;
  }
  return lines_.LineStart(line) + column;
}

void LineStoreBox::UpdateScrollBars() {
  const int visible = VisibleLineCount();
  QScrollBar* vertical = verticalScrollBar();
  vertical->setPageStep(visible);
  // Ends with the last page full: 100 lines with 30 in view scroll from 0 to 70.
  vertical->setRange(0, static_cast<int>(std::max<qsizetype>(0, lines_.LineCount() - visible)));
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setPageStep(viewport()->width());
  horizontal->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
  // Leaves room for both margins and the caret's one pixel after the widest line. A width of 500
  // in a viewport of 400 gives a range up to 107, just where ShowCaret scrolls for a caret at 500.
  horizontal->setRange(0, std::max(0, widestLine_ + 2 * kMargin + 1 - viewport()->width()));
}

void LineStoreBox::ShowCaret() {
  verticalMoveX_ = -1;
  const qsizetype line = lines_.LineOf(caret_);
  const int x = ColumnX(line, caret_ - lines_.LineStart(line));
  // The caret's place must count towards the range before the bars are set, since a scroll bar
  // cuts any value down to its range.
  NoteWidth(line, x);
  UpdateScrollBars();
  QScrollBar* vertical = verticalScrollBar();
  if (line < vertical->value()) {
    vertical->setValue(static_cast<int>(line));
  } else if (line >= vertical->value() + VisibleLineCount()) {
    vertical->setValue(static_cast<int>(line - VisibleLineCount() + 1));
  }
  QScrollBar* horizontal = horizontalScrollBar();
  const int width = viewport()->width() - 2 * kMargin - 1;
  if (x < horizontal->value()) {
    horizontal->setValue(x);
  } else if (x > horizontal->value() + width) {
    horizontal->setValue(x - width);
  }
  RestartBlink();
  viewport()->update();
}

void LineStoreBox::RestartBlink() {
  // Shows the caret at once after a move or key, so that it is not lost in the dark half of a
  // blink.
  caretShown_ = true;
  const int flash = QApplication::cursorFlashTime();
  if (hasFocus() && flash > 0) {
    // Half the flash time for each state, shown and hidden. A flash time of 0 means no blinking,
    // and the caret then stays lit.
    blink_.start(flash / 2, this);
  } else {
    blink_.stop();
  }
  viewport()->update();
}

void LineStoreBox::timerEvent(QTimerEvent* event) {
  if (event->timerId() != blink_.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  caretShown_ = !caretShown_;
  viewport()->update();
}

void LineStoreBox::focusInEvent(QFocusEvent* event) {
  RestartBlink();
  QAbstractScrollArea::focusInEvent(event);
}

void LineStoreBox::focusOutEvent(QFocusEvent* event) {
  blink_.stop();
  viewport()->update();
  QAbstractScrollArea::focusOutEvent(event);
}

void LineStoreBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The page steps and both ranges depend on the size of the viewport.
  UpdateScrollBars();
}

void LineStoreBox::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QFontMetrics metrics = fontMetrics();
  const int lineHeight = LineHeight();
  const int left = kMargin - horizontalScrollBar()->value();
  const int widestBefore = widestLine_;
  int y = kMargin;
  for (qsizetype line = verticalScrollBar()->value();
       line < lines_.LineCount() && y < viewport()->height(); ++line, y += lineHeight) {
    const int baseline = y + metrics.ascent();
    painter.setPen(palette().color(QPalette::Text));
    DrawTextLine(painter, line, left, baseline);
    NoteWidth(line, LineWidth(line));
    if (HasSelection()) {
      const qsizetype start = std::max(SelectionStart(), lines_.LineStart(line));
      const qsizetype end = std::min(SelectionEnd(), lines_.LineEnd(line));
      // A selected line feed is shown as a strip one space wide, without which a selected empty
      // line would show nothing.
      const bool lineFeedSelected =
          SelectionEnd() > lines_.LineEnd(line) && SelectionStart() <= lines_.LineEnd(line);
      if (start < end || lineFeedSelected) {
        const int from = left + ColumnX(line, start - lines_.LineStart(line));
        int to = left + ColumnX(line, end - lines_.LineStart(line));
        if (lineFeedSelected) {
          to += metrics.horizontalAdvance(u' ');
        }
        const QRect band(from, y, to - from, lineHeight);
        painter.fillRect(band, palette().brush(QPalette::Highlight));
        // The whole line is drawn again in the highlight color but clipped to the band, so the
        // glyphs stay exactly where they were and one cut by the band's edge shows both colors.
        painter.save();
        painter.setClipRect(band);
        painter.setPen(palette().color(QPalette::HighlightedText));
        DrawTextLine(painter, line, left, baseline);
        painter.restore();
      }
    }
  }
  if (hasFocus() && caretShown_) {
    const qsizetype line = lines_.LineOf(caret_);
    const int row = static_cast<int>(line - verticalScrollBar()->value());
    // Allows one row more than fit whole, for the line cut off at the bottom.
    if (row >= 0 && row <= VisibleLineCount()) {
      const int x = left + ColumnX(line, caret_ - lines_.LineStart(line));
      painter.fillRect(QRect(x, kMargin + row * lineHeight, 1, lineHeight),
                       palette().color(QPalette::Text));
    }
  }
  if (widestLine_ != widestBefore) {
    // Not from inside the paint: a scroll bar that appears resizes the viewport.
    QTimer::singleShot(0, this, [this] { UpdateScrollBars(); });
  }
}

void LineStoreBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // A plain press also sets the anchor from which a following drag selects; with Shift the old
    // anchor stays.
    MoveCaret(PositionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
  }
}

void LineStoreBox::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) {
    MoveCaret(PositionAt(event->position().toPoint()), true);
  }
}

void LineStoreBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  const QString& text = lines_.text();
  // Spreads out from the click to white space on both sides. A click between two spaces finds no
  // word and just places the caret.
  qsizetype start = PositionAt(event->position().toPoint());
  qsizetype end = start;
  while (start > 0 && !IsWordSeparator(text[start - 1])) --start;
  while (end < text.size() && !IsWordSeparator(text[end])) ++end;
  anchor_ = start;
  MoveCaret(end, true);
}

void LineStoreBox::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasText()) {
    event->acceptProposedAction();
  }
}

void LineStoreBox::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasText()) {
    event->acceptProposedAction();
  }
}

void LineStoreBox::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasText()) {
    return;
  }
  // Drops the old selection first; otherwise Insert would replace it instead of adding the text at
  // the drop point.
  MoveCaret(PositionAt(event->position().toPoint()), false);
  Insert(event->mimeData()->text());
  event->acceptProposedAction();
  setFocus();
}

void LineStoreBox::contextMenuEvent(QContextMenuEvent* event) {
  // Qt's own texts of a text box's menu, which its translations put into Russian.
  const auto text = [](const char* source) {
    // Translations are found by this context and the exact source text, so neither these strings
    // nor their ampersands can be changed freely.
    return QCoreApplication::translate("QWidgetTextControl", source);
  };
  QMenu menu(this);
  menu.addAction(text("&Undo"), this, [this] { Undo(); })->setEnabled(!undo_.empty());
  menu.addAction(text("&Redo"), this, [this] { Redo(); })->setEnabled(!redo_.empty());
  menu.addSeparator();
  menu.addAction(text("Cu&t"), this,
                 [this] {
                   Copy();
                   DeleteSelection();
                 })
      ->setEnabled(HasSelection());
  menu.addAction(text("&Copy"), this, [this] { Copy(); })->setEnabled(HasSelection());
  menu.addAction(text("&Paste"), this, [this] { Paste(); })
      ->setEnabled(!QApplication::clipboard()->text().isEmpty());
  menu.addAction(text("Delete"), this, [this] { DeleteSelection(); })->setEnabled(HasSelection());
  menu.addSeparator();
  menu.addAction(text("Select All"), this, [this] {
    anchor_ = 0;
    MoveCaret(lines_.size(), true);
  });
  // Runs until the menu closes, so the menu can live on the stack; which entries are enabled was
  // settled when it was built.
  menu.exec(event->globalPos());
}

}  // namespace seedcraft
