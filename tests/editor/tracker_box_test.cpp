// The trackers box: the line store against a plain split, the editing that its text box and its
// line store share, when it takes which, and what only the line store of large lists must get
// right (its scroll range, its long lines, its screen-reader interface).
#include "editor/qt/tracker_box.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QVBoxLayout>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "editor/qt/accessible_text_piece.h"
#include "editor/qt/line_store_box.h"
#include "editor/qt/text_lines.h"

namespace seedcraft {
namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

// So many lines that the trackers box gives them to its line store.
QString LinesAboveTheLimit(const QString& first = QStringLiteral("udp://first")) {
  return first + QStringLiteral("\nudp://x").repeated(TrackerBox::kDocumentLines);
}

// Every line and line start after a run of random edits must be what splitting the text gives.
TEST(TextLines, LinesFollowEveryReplacement) {
  TextLines lines;
  lines.SetText(QStringLiteral("one\r\ntwo\rthree") + QChar::LineSeparator +
                QStringLiteral("four"));
  EXPECT_EQ(Utf8(lines.text()), "one\ntwo\nthree\nfour");
  std::mt19937 random(7);
  const QString pieces[] = {QString(),
                            QStringLiteral("\n"),
                            QStringLiteral("ab"),
                            QStringLiteral("x\ny\n"),
                            QStringLiteral("\r\n\r\n"),
                            QStringLiteral("тест")};
  for (int round = 0; round < 2000; ++round) {
    const auto size = static_cast<int>(lines.size());
    const int from = std::uniform_int_distribution<int>(0, size)(random);
    const int to = std::min(size, from + std::uniform_int_distribution<int>(0, 6)(random));
    const QString& inserted = pieces[std::uniform_int_distribution<int>(0, 5)(random)];
    QString expected = lines.text();
    expected.replace(from, to - from, TextLines::WithLineFeeds(inserted));
    lines.Replace(from, to, inserted);
    ASSERT_EQ(Utf8(lines.text()), Utf8(expected)) << round;
    const QStringList split = expected.split(u'\n');
    ASSERT_EQ(lines.LineCount(), split.size()) << round;
    qsizetype start = 0;
    for (qsizetype line = 0; line < split.size(); ++line) {
      ASSERT_EQ(lines.LineStart(line), start) << round;
      ASSERT_EQ(lines.Line(line).toString(), split[line]) << round;
      ASSERT_EQ(lines.LineOf(start), line) << round;
      start += split[line].size() + 1;
    }
  }
}

// ---- what the text box and the line store share, run on each

enum class Holder { kTextBox, kLineStore };

// The trackers box's text box, or a line store of the same size, read through the interface a
// screen reader uses, which both offer.
class EitherBoxTest : public ::testing::TestWithParam<Holder> {
 protected:
  void SetUp() override {
    QWidget* window = InLineStore() ? static_cast<QWidget*>(&store) : &trackers;
    window->resize(410, 65);
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->setFocus();
  }
  bool InLineStore() const { return GetParam() == Holder::kLineStore; }
  QAbstractScrollArea* Box() {
    return InLineStore() ? static_cast<QAbstractScrollArea*>(&store) : trackers.Shown();
  }
  void SetText(const QString& text) {
    if (InLineStore()) {
      store.SetText(text);
    } else {
      trackers.SetText(text);
      ASSERT_FALSE(trackers.InLineStore());
    }
    // Shown, as a user and a screen reader meet it: a text box lays out what it paints.
    Box()->grab();
  }
  std::string Text() const { return Utf8(InLineStore() ? store.Text() : trackers.Text()); }
  QAccessibleInterface* Accessible() { return QAccessible::queryAccessibleInterface(Box()); }
  int Caret() { return Accessible()->textInterface()->cursorPosition(); }
  void Keys(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Box(), key, modifiers);
  }
  // A point in the viewport on the left part of the character at `position`.
  QPoint OnCharacter(int position) {
    QRect rect;
    if (InLineStore()) {
      rect = store.CharacterRect(position);
      rect.moveTopLeft(store.viewport()->mapFrom(&store, rect.topLeft()));
    } else {
      auto* edit = static_cast<QPlainTextEdit*>(Box());
      QTextCursor cursor(edit->document());
      cursor.setPosition(position);
      rect = edit->cursorRect(cursor);
    }
    return rect.topLeft() + QPoint(1, rect.height() / 2);
  }

  TrackerBox trackers;
  LineStoreBox store;
};

INSTANTIATE_TEST_SUITE_P(Holders, EitherBoxTest,
                         ::testing::Values(Holder::kTextBox, Holder::kLineStore),
                         [](const auto& info) {
                           return info.param == Holder::kTextBox ? "TextBox" : "LineStore";
                         });

TEST_P(EitherBoxTest, TypingJoiningAndSplittingLines) {
  SetText(QStringLiteral("http://a\nhttp://b"));
  QTest::keyClicks(Box(), QStringLiteral("X"));
  EXPECT_EQ(Text(), "Xhttp://a\nhttp://b");
  Keys(Qt::Key_End);
  Keys(Qt::Key_Delete);  // the line feed: two lines become one
  EXPECT_EQ(Text(), "Xhttp://ahttp://b");
  Keys(Qt::Key_Return);
  EXPECT_EQ(Text(), "Xhttp://a\nhttp://b");
  Keys(Qt::Key_Backspace);
  Keys(Qt::Key_Backspace);
  EXPECT_EQ(Text(), "Xhttp://http://b");
  Keys(Qt::Key_Home);
  Keys(Qt::Key_Delete);
  // As a Russian keyboard layout sends it: a key without an ASCII name, with its text.
  for (const QChar letter : QStringLiteral("Тр")) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
    QApplication::sendEvent(Box(), &press);
  }
  EXPECT_EQ(Text(), "Трhttp://http://b");
  // A character beyond the first plane arrives as one key with two UTF-16 units.
  QKeyEvent astral(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\U0001F600"));
  QApplication::sendEvent(Box(), &astral);
  EXPECT_EQ(Text(), "Тр\U0001F600http://http://b");
  Keys(Qt::Key_Tab);
  EXPECT_EQ(Text(), "Тр\U0001F600\thttp://http://b");
}

TEST_P(EitherBoxTest, CaretMovesBetweenLinesAndSelectionsAreReplaced) {
  SetText(QStringLiteral("abc line\nab\nabc third"));
  Keys(Qt::Key_Right);
  Keys(Qt::Key_Right);
  Keys(Qt::Key_Right);
  Keys(Qt::Key_Down);  // the short line ends before that column...
  EXPECT_EQ(Caret(), 11);
  Keys(Qt::Key_Down);  // ... which does not pull the caret left on the next one
  EXPECT_EQ(Caret(), 15);
  Keys(Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClicks(Box(), QStringLiteral("!"));
  EXPECT_EQ(Text(), "abc line\nab\nabc!");
  Keys(Qt::Key_Home, Qt::ControlModifier);
  Keys(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  Keys(Qt::Key_Delete);
  EXPECT_EQ(Text(), "line\nab\nabc!");
  Keys(Qt::Key_A, Qt::ControlModifier);
  Keys(Qt::Key_Backspace);
  EXPECT_EQ(Text(), "");
}

TEST_P(EitherBoxTest, UndoRedoCopyAndPaste) {
  SetText(QStringLiteral("udp://x"));
  Keys(Qt::Key_End);
  Keys(Qt::Key_Home, Qt::ShiftModifier);
  Keys(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Utf8(QApplication::clipboard()->text()), "udp://x");
  Keys(Qt::Key_End);
  QApplication::clipboard()->setText(QStringLiteral("\r\nhttp://y\r\n"));
  Keys(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Text(), "udp://x\nhttp://y\n");
  Keys(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(), "udp://x");
  Keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Text(), "udp://x\nhttp://y\n");
  // Shortcuts that are not the box's type nothing.
  Keys(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Text(), "udp://x\nhttp://y\n");
}

// A click puts the caret at the nearest character boundary of the line under the pointer.
TEST_P(EitherBoxTest, ClickPlacesTheCaret) {
  SetText(QStringLiteral("abc\nlonger line"));
  QTest::mouseClick(Box()->viewport(), Qt::LeftButton, {}, OnCharacter(7));
  EXPECT_EQ(Caret(), 7);
  QTest::mouseClick(Box()->viewport(), Qt::LeftButton, {}, QPoint(300, OnCharacter(1).y()));
  EXPECT_EQ(Caret(), 3);
}

TEST_P(EitherBoxTest, DroppedTextLandsWhereItIsDropped) {
  SetText(QStringLiteral("first\nsecond"));
  QMimeData data;
  data.setText(QStringLiteral("udp://dropped\r\n"));
  const QPoint secondLine = OnCharacter(6);
  QDragEnterEvent enter(secondLine, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Box()->viewport(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDragMoveEvent move(secondLine, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Box()->viewport(), &move);
  QDropEvent drop(secondLine, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Box()->viewport(), &drop);
  EXPECT_EQ(Text(), "first\nudp://dropped\nsecond");
}

// What a screen reader reads and does: the text, the caret and the selection, and edits.
TEST_P(EitherBoxTest, AScreenReaderReadsAndEditsTheText) {
  SetText(QStringLiteral("udp://a\nhttp://тест"));
  QAccessibleInterface* box = Accessible();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->role(), QAccessible::EditableText);
  EXPECT_TRUE(box->state().editable);
  EXPECT_TRUE(box->state().focused);
  QAccessibleTextInterface* text = box->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->characterCount(), 19);
  EXPECT_EQ(Utf8(text->text(0, 19)), "udp://a\nhttp://тест");
  EXPECT_EQ(Utf8(text->text(8, 12)), "http");
  int start = -1;
  int end = -1;
  EXPECT_EQ(Utf8(text->textAtOffset(9, QAccessible::LineBoundary, &start, &end)), "http://тест");
  EXPECT_EQ(start, 8);
  text->setSelection(0, 2, 5);
  ASSERT_EQ(text->selectionCount(), 1);
  text->selection(0, &start, &end);
  EXPECT_EQ(std::pair(start, end), std::pair(2, 5));
  text->setCursorPosition(15);
  EXPECT_EQ(text->selectionCount(), 0);
  EXPECT_EQ(text->cursorPosition(), 15);
  if (InLineStore()) {
    // Where each character is drawn (Qt's own interface of a QPlainTextEdit places the
    // characters of every line on the first one).
    EXPECT_GT(text->characterRect(8).top(), text->characterRect(0).top());
    EXPECT_EQ(text->offsetAtPoint(text->characterRect(9).center()), 9);
  }

  QAccessibleEditableTextInterface* editable = box->editableTextInterface();
  ASSERT_NE(editable, nullptr);
  editable->insertText(7, QStringLiteral("/announce"));
  EXPECT_EQ(Text(), "udp://a/announce\nhttp://тест");
  editable->replaceText(0, 3, QStringLiteral("http"));
  editable->deleteText(17, 29);
  EXPECT_EQ(Text(), "http://a/announce");
}

// ---- which of the two shows a text

TEST(TrackerBoxLimits, ATextGoesToTheLineStoreOnlyBeyondWhatATextBoxShowsQuickly) {
  const QString longest(TrackerBox::kDocumentLineLength, u'a');
  const QString lines = QStringLiteral("udp://x\n").repeated(TrackerBox::kDocumentLines - 1);
  const struct {
    const char* what;
    QString text;
    bool inLineStore;
  } cases[] = {
      {"empty", QString(), false},
      {"as many lines as a text box takes", lines + QStringLiteral("udp://last"), false},
      {"one line more", lines + QStringLiteral("udp://last\n"), true},
      {"as long a line as a text box takes", QStringLiteral("a\n") + longest, false},
      {"a longer line", longest + QStringLiteral("a\nb"), true},
      // A text document would take these marks for line breaks.
      {"a frame mark", QStringLiteral("udp://a") + QChar(0xFDD0), true},
      {"a no-break space", QStringLiteral("udp://a") + QChar::Nbsp + QStringLiteral("b"), false},
  };
  TrackerBox box;
  for (const auto& [what, text, inLineStore] : cases) {
    box.SetText(text);
    EXPECT_EQ(box.InLineStore(), inLineStore) << what;
    EXPECT_EQ(box.Text(), text) << what;
    EXPECT_EQ(box.Lines().size(), text.isEmpty() ? 0u : std::size_t(text.count(u'\n')) + 1) << what;
    EXPECT_TRUE(box.Shown()->isVisibleTo(&box)) << what;
  }
}

TEST(TrackerBoxLimits, LineBreaksOfEveryKindAreLinesInBothHolders) {
  TrackerBox box;
  for (const QString& tail : {QString(), QStringLiteral("\n") + LinesAboveTheLimit()}) {
    box.SetText(QStringLiteral("a\r\nb\rc") + QChar::LineSeparator + QStringLiteral("d") +
                QChar::ParagraphSeparator + QStringLiteral("e") + tail);
    const std::vector<std::string> lines = box.Lines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  }
  // A CR LF is one line break, also where the lines are counted.
  box.SetText(QStringLiteral("udp://x\r\n").repeated(TrackerBox::kDocumentLines - 1) +
              QStringLiteral("udp://last"));
  EXPECT_FALSE(box.InLineStore());
  EXPECT_EQ(box.Lines().size(), static_cast<std::size_t>(TrackerBox::kDocumentLines));
}

// A text box typed past the limits stays the text box it is: nothing moves under the caret.
TEST(TrackerBoxLimits, TypingPastTheLimitsKeepsTheTextBox) {
  TrackerBox box;
  box.resize(410, 65);
  box.show();
  box.SetText(QStringLiteral("udp://x\n").repeated(TrackerBox::kDocumentLines - 1) +
              QStringLiteral("udp://last"));
  ASSERT_FALSE(box.InLineStore());
  QWidget* textBox = box.Shown();
  QTest::keyClick(textBox, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(textBox, Qt::Key_Return);
  QTest::keyClicks(textBox, QStringLiteral("udp://new"));
  EXPECT_FALSE(box.InLineStore());
  EXPECT_EQ(box.Shown(), textBox);
  const std::vector<std::string> lines = box.Lines();
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(TrackerBox::kDocumentLines) + 1);
  EXPECT_EQ(lines.back(), "udp://new");
}

// Tab is text in either holder, Shift+Tab and Ctrl+Tab move on, and the focus stays in the box
// when a new text changes the holder under it.
TEST(TrackerBoxLimits, TabAndTheFocusInBothHolders) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* before = new QLineEdit(&window);
  auto* box = new TrackerBox(&window);
  auto* after = new QLineEdit(&window);
  layout->addWidget(before);
  layout->addWidget(box);
  layout->addWidget(after);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const QString small = QStringLiteral("udp://a");
  for (const QString& text : {small, LinesAboveTheLimit(small)}) {
    box->SetText(text);
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    QWidget* focused = QApplication::focusWidget();
    EXPECT_EQ(focused, box->Shown());
    QTest::keyClick(focused, Qt::Key_Tab);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(Utf8(box->Text().left(8)), "\tudp://a");
    QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
    box->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(after->hasFocus());
    box->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
  }
  box->setFocus();
  box->SetText(QStringLiteral("small"));
  EXPECT_FALSE(box->InLineStore());
  EXPECT_EQ(QApplication::focusWidget(), box->Shown());
}

// ---- the line store of large lists

class LineStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.resize(410, 65);
    box.show();
    box.setFocus();
  }
  void Keys(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&box, key, modifiers);
  }
  // Paints the box and lets it take in what the paint measured.
  void Paint() {
    box.grab();
    QApplication::processEvents();
  }

  LineStoreBox box;
};

// The scroll range follows the widest line, also when the widest line is deleted: measured
// again at once for a small text, and from the lines in view for one of many lines.
TEST_F(LineStoreTest, TheHorizontalRangeShrinksWhenTheLongestLineGoes) {
  const QString longLine(600, u'W');
  for (const QString& text :
       {longLine + QStringLiteral("\nudp://a\nudp://b"), LinesAboveTheLimit(longLine)}) {
    box.SetText(text);
    Paint();
    QScrollBar* horizontal = box.horizontalScrollBar();
    ASSERT_GT(horizontal->maximum(), 1000);
    Keys(Qt::Key_End);
    Keys(Qt::Key_Home, Qt::ShiftModifier);
    Keys(Qt::Key_Backspace);
    Paint();
    EXPECT_EQ(horizontal->maximum(), 0);
    EXPECT_EQ(horizontal->value(), 0);
    Keys(Qt::Key_Z, Qt::ControlModifier);
    Paint();
    EXPECT_GT(horizontal->maximum(), 1000);
  }
}

// A line break typed into the widest line makes two narrower ones: the range follows when one
// of them goes.
TEST_F(LineStoreTest, TheHorizontalRangeFollowsTheWidestLineSplitInTwo) {
  box.SetText(QString(3000, u'W'));
  Paint();
  box.Replace(1500, 1500, QStringLiteral("\n"));
  box.Replace(1501, 3001, {});
  Paint();
  LineStoreBox fresh;
  fresh.resize(box.size());
  fresh.show();
  fresh.SetText(box.Text());
  fresh.grab();
  QApplication::processEvents();
  EXPECT_GT(fresh.horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(box.horizontalScrollBar()->maximum(), fresh.horizontalScrollBar()->maximum());
}

// A line of hundreds of thousands of characters is as wide and looks as it would laid out
// whole: wide letters do not overlap and narrow ones leave no gaps.
TEST_F(LineStoreTest, ALongLineIsDrawnAsItsTextIsLaidOut) {
  for (const QChar letter : {u'W', u'i'}) {
    const QString line(200000, letter);
    box.SetText(line);
    Paint();
    QScrollBar* horizontal = box.horizontalScrollBar();
    const QFontMetricsF metrics(box.font());
    const int margins = 2 * 3 + 1;
    EXPECT_NEAR(horizontal->maximum() + box.viewport()->width() - margins,
                metrics.horizontalAdvance(line), 1.0)
        << QString(letter).toStdString();

    horizontal->setValue(horizontal->maximum() / 2 + 17);
    QImage shown = box.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected(shown.size(), QImage::Format_RGB32);
    expected.fill(box.palette().color(QPalette::Base));
    {
      QPainter painter(&expected);
      painter.setFont(box.font());
      painter.setPen(box.palette().color(QPalette::Text));
      painter.drawText(QPointF(3 - horizontal->value(), 3 + box.fontMetrics().ascent()), line);
    }
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        differing += qGray(shown.pixel(x, y)) / 16 != qGray(expected.pixel(x, y)) / 16;
      }
    }
    EXPECT_LT(differing, shown.width() * shown.height() / 100) << QString(letter).toStdString();
  }
}

// Whether Qt's rules, asked for the word or sentence at `offset` of `text`, loop for good:
// they do where the search for the item's edges runs off the text, at its end when an item ends
// there and at its start when no item starts there.
bool QtNeverAnswers(const QString& text, QAccessible::TextBoundaryType type, int offset) {
  const int position = offset == -1 ? static_cast<int>(text.size()) : offset;
  if (text.isEmpty() || (position != 0 && position != text.size()) ||
      (type != QAccessible::WordBoundary && type != QAccessible::SentenceBoundary)) {
    return false;
  }
  QTextBoundaryFinder finder(
      type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence,
      text);
  finder.setPosition(position);
  const bool itemEdge = (finder.boundaryReasons() &
                         (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) != 0;
  return position == 0 ? !itemEdge : itemEdge;
}

// The line store answers what text lies before, at and after an offset from the lines around
// it, as Qt's rules answer from the whole text: also where a word query passes line feeds
// without words beside them and where a line query looks at the next or the last line.
TEST_F(LineStoreTest, ScreenReaderQueriesAroundAnOffsetAnswerAsOverTheWholeText) {
  const QString texts[] = {
      QString(),
      QStringLiteral("udp"),
      QStringLiteral("udp://a.example:80/announce?x=1\n\nHello world. Second one! Третья "
                     "фраза.\n  spaced  words \n") +
          QString::fromUtf16(u"\U0001F600 e\u0301 \u05E9\u05DC\u05D5\u05DD\n"),
      QStringLiteral("a\n//\n::\n--\n..\n \n?\nb c.\n// ::"),
      QStringLiteral("\n\nx\n\n"),
  };
  const QAccessible::TextBoundaryType types[] = {
      QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
      QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};
  for (const QString& text : texts) {
    box.SetText(text);
    QAccessibleTextInterface* shown = QAccessible::queryAccessibleInterface(&box)->textInterface();
    // Qt's own answers, from the whole text.
    const AccessibleTextPiece whole(text);
    for (int offset = -2; offset <= text.size() + 1; ++offset) {
      for (const QAccessible::TextBoundaryType type : types) {
        SCOPED_TRACE(Utf8(text) + " at " + std::to_string(offset) + ", boundary " +
                     std::to_string(type));
        int start = 0;
        int end = 0;
        int expectedStart = 0;
        int expectedEnd = 0;
        EXPECT_EQ(Utf8(shown->textBeforeOffset(offset, type, &start, &end)),
                  Utf8(whole.textBeforeOffset(offset, type, &expectedStart, &expectedEnd)));
        EXPECT_EQ(std::pair(start, end), std::pair(expectedStart, expectedEnd)) << "before";
        if (QtNeverAnswers(text, type, offset)) {
          EXPECT_EQ(Utf8(shown->textAtOffset(offset, type, &start, &end)), "");
          EXPECT_EQ(std::pair(start, end), std::pair(-1, -1)) << "at";
        } else {
          EXPECT_EQ(Utf8(shown->textAtOffset(offset, type, &start, &end)),
                    Utf8(whole.textAtOffset(offset, type, &expectedStart, &expectedEnd)));
          EXPECT_EQ(std::pair(start, end), std::pair(expectedStart, expectedEnd)) << "at";
        }
        EXPECT_EQ(Utf8(shown->textAfterOffset(offset, type, &start, &end)),
                  Utf8(whole.textAfterOffset(offset, type, &expectedStart, &expectedEnd)));
        EXPECT_EQ(std::pair(start, end), std::pair(expectedStart, expectedEnd)) << "after";
      }
    }
  }
}

// A line of a million characters stays editable, and clicks deep in it land on the character
// under the pointer.
TEST_F(LineStoreTest, AMillionCharacterLineStaysEditable) {
  box.SetText(QString(1000000, u'a') + QStringLiteral("\nb"));
  Keys(Qt::Key_End);
  QTest::keyClicks(&box, QStringLiteral("Z"));
  EXPECT_EQ(box.caret(), 1000001);
  EXPECT_EQ(box.Text().indexOf(u'Z'), 1000000);

  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&box)->textInterface();
  const int column = 500000;
  text->scrollToSubstring(column, column + 1);
  const QRect rect = text->characterRect(column);
  ASSERT_TRUE(box.viewport()->rect().contains(box.viewport()->mapFromGlobal(rect.center())));
  QTest::mouseClick(box.viewport(), Qt::LeftButton, {},
                    box.viewport()->mapFromGlobal(rect.topLeft()) + QPoint(1, 2));
  EXPECT_EQ(box.caret(), column);
}

}  // namespace
}  // namespace seedcraft
