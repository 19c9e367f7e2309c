#include "editor/qt/tracker_box.h"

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
#include <limits>
#include <utility>

namespace seedcraft {
namespace {

constexpr int kMargin = 3;
// A whole text this short is measured at once, so its scroll range is right from the start.
constexpr qsizetype kLinesMeasuredAtOnce = 10000;
// So many characters of a line are laid out as text; any further ones each take a cell of the
// average character width. A hostile line of millions of characters then costs no more to show,
// measure or click in than a long address does, where laying it all out would take seconds and
// hundreds of megabytes at every key.
constexpr qsizetype kLaidOutColumns = 10000;

// The width of `text` starting at `x`, tabs jumping to the next tab stop.
int Advance(const QFontMetrics& metrics, QStringView text, int x) {
  const int tabStop = 8 * metrics.horizontalAdvance(u' ');
  qsizetype segmentStart = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == u'\t') {
      x += metrics.horizontalAdvance(text.mid(segmentStart, i - segmentStart).toString());
      if (i < text.size() && tabStop > 0) {
        x = (x / tabStop + 1) * tabStop;
      }
      segmentStart = i + 1;
    }
  }
  return x;
}

// Draws `text` from `x` on the baseline `y`, tabs as Advance takes them.
void DrawLine(QPainter& painter, const QFontMetrics& metrics, QStringView text, int x, int y) {
  const int tabStop = 8 * metrics.horizontalAdvance(u' ');
  qsizetype segmentStart = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == u'\t') {
      const QString segment = text.mid(segmentStart, i - segmentStart).toString();
      painter.drawText(x, y, segment);
      x += metrics.horizontalAdvance(segment);
      if (i < text.size() && tabStop > 0) {
        x = (x / tabStop + 1) * tabStop;
      }
      segmentStart = i + 1;
    }
  }
}

bool IsWordSeparator(QChar c) { return c.isSpace(); }

}  // namespace

TrackerBox::TrackerBox(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  // Text dragged in, a tracker's address from a web page for one, lands where it is dropped.
  viewport()->setAcceptDrops(true);
  verticalScrollBar()->setSingleStep(1);
  UpdateScrollBars();
}

void TrackerBox::SetText(const QString& text) {
  lines_.SetText(text);
  caret_ = anchor_ = 0;
  verticalMoveX_ = -1;
  undo_.clear();
  redo_.clear();
  widestLine_ = 0;
  if (lines_.LineCount() <= kLinesMeasuredAtOnce) {
    for (qsizetype line = 0; line < lines_.LineCount(); ++line) {
      widestLine_ = std::max(widestLine_, LineWidth(line));
    }
  }
  UpdateScrollBars();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

std::vector<std::string> TrackerBox::Lines() const {
  std::vector<std::string> lines;
  if (lines_.size() == 0) {
    return lines;
  }
  lines.reserve(static_cast<std::size_t>(lines_.LineCount()));
  for (qsizetype line = 0; line < lines_.LineCount(); ++line) {
    const QByteArray utf8 = lines_.Line(line).toUtf8();
    lines.emplace_back(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  }
  return lines;
}

void TrackerBox::Insert(const QString& text) { Replace(SelectionStart(), SelectionEnd(), text); }

QString TrackerBox::SelectedText() const {
  return lines_.text().mid(SelectionStart(), SelectionEnd() - SelectionStart());
}

void TrackerBox::Replace(qsizetype from, qsizetype to, const QString& inserted) {
  Edit edit{from, lines_.text().mid(from, to - from), TextLines::WithLineFeeds(inserted)};
  if (edit.removed.isEmpty() && edit.inserted.isEmpty()) {
    return;
  }
  lines_.Replace(from, to, edit.inserted);
  caret_ = anchor_ = from + edit.inserted.size();
  undo_.push_back(std::move(edit));
  redo_.clear();
  ShowCaret();
}

void TrackerBox::Undo() { StepBack(undo_, redo_); }

void TrackerBox::Redo() { StepBack(redo_, undo_); }

void TrackerBox::StepBack(std::vector<Edit>& from, std::vector<Edit>& onto) {
  if (from.empty()) {
    return;
  }
  Edit edit = std::move(from.back());
  from.pop_back();
  lines_.Replace(edit.position, edit.position + edit.inserted.size(), edit.removed);
  caret_ = anchor_ = edit.position + edit.removed.size();
  // What was just done, the way round that takes it back again.
  std::swap(edit.removed, edit.inserted);
  onto.push_back(std::move(edit));
  ShowCaret();
}

void TrackerBox::Copy() const {
  if (HasSelection()) {
    QApplication::clipboard()->setText(SelectedText());
  }
}

void TrackerBox::Paste() {
  const QString pasted = QApplication::clipboard()->text();
  if (!pasted.isEmpty()) {
    Insert(pasted);
  }
}

void TrackerBox::DeleteSelection() { Replace(SelectionStart(), SelectionEnd(), {}); }

void TrackerBox::MoveCaret(qsizetype position, bool select) {
  caret_ = std::clamp<qsizetype>(position, 0, lines_.size());
  if (!select) {
    anchor_ = caret_;
  }
  ShowCaret();
}

bool TrackerBox::MoveByKey(const QKeyEvent* event) {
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
      if (!select && HasSelection() && !word) {
        target = SelectionStart();
      } else if (word) {
        while (target > 0 && IsWordSeparator(text[target - 1])) --target;
        while (target > 0 && !IsWordSeparator(text[target - 1])) --target;
      } else if (target > 0) {
        target -= target > 1 && text[target - 1].isLowSurrogate() &&
                          text[target - 2].isHighSurrogate()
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
    verticalMoveX_ = aimX;
  }
  return true;
}

bool TrackerBox::focusNextPrevChild(bool next) {
  // A plain Tab is text here; Shift+Tab arrives as a move back and still moves.
  if (next) {
    return false;
  }
  return QAbstractScrollArea::focusNextPrevChild(next);
}

void TrackerBox::keyPressEvent(QKeyEvent* event) {
  RestartBlink();
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
  if (tab && (modifiers & Qt::ControlModifier)) {
    const bool back = event->key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
    QWidget::focusNextPrevChild(!back);
    return;
  }
  if (MoveByKey(event)) {
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Undo)) {
    Undo();
  } else if (event->matches(QKeySequence::Redo)) {
    Redo();
  } else if (event->matches(QKeySequence::Copy)) {
    Copy();
  } else if (event->matches(QKeySequence::Cut)) {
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
      const bool pair = caret_ > 1 && text[caret_ - 1].isLowSurrogate() &&
                        text[caret_ - 2].isHighSurrogate();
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
  } else if (event->key() == Qt::Key_Tab && !(modifiers & (Qt::ShiftModifier | Qt::AltModifier))) {
    Insert(QStringLiteral("\t"));
  } else {
    const QString text = event->text();
    // Ctrl alone makes shortcuts, not text; Ctrl with Alt is AltGr on some keyboards.
    const bool shortcut = (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier);
    // A character beyond the first plane comes as two surrogates: its code point says whether it
    // prints.
    if (text.isEmpty() || !QChar::isPrint(text.toUcs4().front()) || shortcut) {
      event->ignore();
      return;
    }
    Insert(text);
  }
  event->accept();
}

void TrackerBox::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty()) {
    Insert(event->commitString());
  }
  event->accept();
}

QVariant TrackerBox::inputMethodQuery(Qt::InputMethodQuery query) const {
  const qsizetype line = lines_.LineOf(caret_);
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle: {
      const int x = kMargin - horizontalScrollBar()->value() +
                    ColumnX(line, caret_ - lines_.LineStart(line));
      const int y = kMargin + static_cast<int>(line - verticalScrollBar()->value()) * LineHeight();
      return QRect(viewport()->mapTo(this, QPoint(x, y)), QSize(1, LineHeight()));
    }
    case Qt::ImCursorPosition:
      return static_cast<int>(caret_ - lines_.LineStart(line));
    case Qt::ImSurroundingText:
      return lines_.Line(line).toString();
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

int TrackerBox::LineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

int TrackerBox::VisibleLineCount() const {
  return std::max(1, (viewport()->height() - kMargin) / LineHeight());
}

int TrackerBox::ColumnX(qsizetype line, qsizetype column) const {
  const int laidOut =
      Advance(fontMetrics(), lines_.Line(line).left(std::min(column, kLaidOutColumns)), 0);
  if (column <= kLaidOutColumns) {
    return laidOut;
  }
  const qint64 x = laidOut + static_cast<qint64>(column - kLaidOutColumns) * CellWidth();
  return static_cast<int>(std::min<qint64>(x, std::numeric_limits<int>::max() / 2));
}

int TrackerBox::CellWidth() const { return std::max(1, fontMetrics().averageCharWidth()); }

int TrackerBox::LineWidth(qsizetype line) const {
  return ColumnX(line, lines_.LineEnd(line) - lines_.LineStart(line));
}

void TrackerBox::DrawTextLine(QPainter& painter, qsizetype line, int left, int baseline) const {
  const QFontMetrics metrics = fontMetrics();
  const QStringView text = lines_.Line(line);
  const int shownFrom = horizontalScrollBar()->value();
  const int shownTo = shownFrom + viewport()->width();
  // No glyph is narrower than a pixel that matters: this many characters fill what is shown.
  const qsizetype drawn = std::min<qsizetype>(kLaidOutColumns, shownTo + 64);
  DrawLine(painter, metrics, text.left(drawn), left, baseline);
  if (text.size() <= kLaidOutColumns) {
    return;
  }
  const int cellsStart = ColumnX(line, kLaidOutColumns);
  const int cell = CellWidth();
  const qsizetype first = kLaidOutColumns + std::max(0, shownFrom - cellsStart) / cell;
  const qsizetype last = std::min<qsizetype>(
      text.size(), kLaidOutColumns + std::max(0, shownTo - cellsStart) / cell + 1);
  for (qsizetype column = first; column < last; ++column) {
    const int x = left + cellsStart + static_cast<int>(column - kLaidOutColumns) * cell;
    painter.drawText(x, baseline, QString(text[column]));
  }
}

qsizetype TrackerBox::PositionAt(QPoint point) const {
  const qsizetype row = std::max(0, point.y() - kMargin) / LineHeight();
  const qsizetype line =
      std::clamp<qsizetype>(verticalScrollBar()->value() + row, 0, lines_.LineCount() - 1);
  return PositionOnLine(line, point.x() - kMargin + horizontalScrollBar()->value());
}

qsizetype TrackerBox::PositionOnLine(qsizetype line, int x) const {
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
  if (column < text.size() && x - ColumnX(line, column) > ColumnX(line, column + 1) - x) {
    ++column;
  }
  return lines_.LineStart(line) + column;
}

void TrackerBox::UpdateScrollBars() {
  const int visible = VisibleLineCount();
  QScrollBar* vertical = verticalScrollBar();
  vertical->setPageStep(visible);
  vertical->setRange(0, static_cast<int>(std::max<qsizetype>(0, lines_.LineCount() - visible)));
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setPageStep(viewport()->width());
  horizontal->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
  horizontal->setRange(0, std::max(0, widestLine_ + 2 * kMargin + 1 - viewport()->width()));
}

void TrackerBox::ShowCaret() {
  verticalMoveX_ = -1;
  const qsizetype line = lines_.LineOf(caret_);
  const int x = ColumnX(line, caret_ - lines_.LineStart(line));
  widestLine_ = std::max(widestLine_, x);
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

void TrackerBox::RestartBlink() {
  caretShown_ = true;
  const int flash = QApplication::cursorFlashTime();
  if (hasFocus() && flash > 0) {
    blink_.start(flash / 2, this);
  } else {
    blink_.stop();
  }
  viewport()->update();
}

void TrackerBox::timerEvent(QTimerEvent* event) {
  if (event->timerId() != blink_.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  caretShown_ = !caretShown_;
  viewport()->update();
}

void TrackerBox::focusInEvent(QFocusEvent* event) {
  RestartBlink();
  QAbstractScrollArea::focusInEvent(event);
}

void TrackerBox::focusOutEvent(QFocusEvent* event) {
  blink_.stop();
  viewport()->update();
  QAbstractScrollArea::focusOutEvent(event);
}

void TrackerBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TrackerBox::paintEvent(QPaintEvent*) {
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
    widestLine_ = std::max(widestLine_, LineWidth(line));
    if (HasSelection()) {
      const qsizetype start = std::max(SelectionStart(), lines_.LineStart(line));
      const qsizetype end = std::min(SelectionEnd(), lines_.LineEnd(line));
      const bool lineFeedSelected = SelectionEnd() > lines_.LineEnd(line) &&
                                    SelectionStart() <= lines_.LineEnd(line);
      if (start < end || lineFeedSelected) {
        const int from = left + ColumnX(line, start - lines_.LineStart(line));
        int to = left + ColumnX(line, end - lines_.LineStart(line));
        if (lineFeedSelected) {
          to += metrics.horizontalAdvance(u' ');
        }
        const QRect band(from, y, to - from, lineHeight);
        painter.fillRect(band, palette().brush(QPalette::Highlight));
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

void TrackerBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    MoveCaret(PositionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
  }
}

void TrackerBox::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) {
    MoveCaret(PositionAt(event->position().toPoint()), true);
  }
}

void TrackerBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  const QString& text = lines_.text();
  qsizetype start = PositionAt(event->position().toPoint());
  qsizetype end = start;
  while (start > 0 && !IsWordSeparator(text[start - 1])) --start;
  while (end < text.size() && !IsWordSeparator(text[end])) ++end;
  anchor_ = start;
  MoveCaret(end, true);
}

void TrackerBox::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasText()) {
    event->acceptProposedAction();
  }
}

void TrackerBox::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasText()) {
    event->acceptProposedAction();
  }
}

void TrackerBox::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasText()) {
    return;
  }
  MoveCaret(PositionAt(event->position().toPoint()), false);
  Insert(event->mimeData()->text());
  event->acceptProposedAction();
  setFocus();
}

void TrackerBox::contextMenuEvent(QContextMenuEvent* event) {
  // Qt's own texts of a text box's menu, which its translations put into Russian.
  const auto text = [](const char* source) {
    return QCoreApplication::translate("QWidgetTextControl", source);
  };
  QMenu menu(this);
  menu.addAction(text("&Undo"), this, [this] { Undo(); })->setEnabled(!undo_.empty());
  menu.addAction(text("&Redo"), this, [this] { Redo(); })->setEnabled(!redo_.empty());
  menu.addSeparator();
  menu.addAction(text("Cu&t"), this, [this] {
        Copy();
        DeleteSelection();
      })->setEnabled(HasSelection());
  menu.addAction(text("&Copy"), this, [this] { Copy(); })->setEnabled(HasSelection());
  menu.addAction(text("&Paste"), this, [this] { Paste(); })
      ->setEnabled(!QApplication::clipboard()->text().isEmpty());
  menu.addAction(text("Delete"), this, [this] { DeleteSelection(); })->setEnabled(HasSelection());
  menu.addSeparator();
  menu.addAction(text("Select All"), this, [this] {
    anchor_ = 0;
    MoveCaret(lines_.size(), true);
  });
  menu.exec(event->globalPos());
}

}  // namespace seedcraft
