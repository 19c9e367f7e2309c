// The trackers box as a text box: its line store against a plain split, and editing by keys.
#include "editor/qt/tracker_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <random>
#include <string>
#include <vector>

#include "editor/qt/text_lines.h"

namespace seedcraft {
namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

// Every line and line start after a run of random edits must be what splitting the text gives.
TEST(TextLines, LinesFollowEveryReplacement) {
  TextLines lines;
  lines.SetText(QStringLiteral("one\r\ntwo\rthree") + QChar::LineSeparator +
                QStringLiteral("four"));
  EXPECT_EQ(Utf8(lines.text()), "one\ntwo\nthree\nfour");
  std::mt19937 random(7);
  const QString pieces[] = {QString(), QStringLiteral("\n"), QStringLiteral("ab"),
                            QStringLiteral("x\ny\n"), QStringLiteral("\r\n\r\n"),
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

class TrackerBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.resize(410, 65);
    box.show();
    box.setFocus();
  }
  std::string Text() const { return Utf8(box.Text()); }
  void Keys(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&box, key, modifiers);
  }

  TrackerBox box;
};

TEST_F(TrackerBoxTest, TypingJoiningAndSplittingLines) {
  box.SetText(QStringLiteral("http://a\nhttp://b"));
  QTest::keyClicks(&box, QStringLiteral("X"));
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
    QApplication::sendEvent(&box, &press);
  }
  EXPECT_EQ(Text(), "Трhttp://http://b");
  EXPECT_EQ(box.Lines(), (std::vector<std::string>{"Трhttp://http://b"}));
  // A character beyond the first plane arrives as one key with two UTF-16 units.
  QKeyEvent astral(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                   QStringLiteral("\U0001F600"));
  QApplication::sendEvent(&box, &astral);
  EXPECT_EQ(Text(), "Тр\U0001F600http://http://b");
}

TEST_F(TrackerBoxTest, CaretMovesBetweenLinesAndSelectionsAreReplaced) {
  box.SetText(QStringLiteral("abc line\nab\nabc third"));
  Keys(Qt::Key_Right);
  Keys(Qt::Key_Right);
  Keys(Qt::Key_Right);
  Keys(Qt::Key_Down);  // the short line ends before that column...
  EXPECT_EQ(box.caret(), 11);
  Keys(Qt::Key_Down);  // ... which does not pull the caret left on the next one
  EXPECT_EQ(box.caret(), 15);
  Keys(Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClicks(&box, QStringLiteral("!"));
  EXPECT_EQ(Text(), "abc line\nab\nabc!");
  Keys(Qt::Key_Home, Qt::ControlModifier);
  Keys(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  Keys(Qt::Key_Delete);
  EXPECT_EQ(Text(), "line\nab\nabc!");
  Keys(Qt::Key_A, Qt::ControlModifier);
  Keys(Qt::Key_Backspace);
  EXPECT_EQ(Text(), "");
  EXPECT_TRUE(box.Lines().empty());
}

TEST_F(TrackerBoxTest, UndoRedoCopyAndPaste) {
  box.SetText(QStringLiteral("udp://x"));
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
  EXPECT_EQ(box.Lines(), (std::vector<std::string>{"udp://x", "http://y", ""}));
  // Shortcuts that are not the box's type nothing.
  Keys(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Text(), "udp://x\nhttp://y\n");
}

// A click puts the caret at the nearest character boundary of the line under the pointer.
TEST_F(TrackerBoxTest, ClickPlacesTheCaret) {
  box.SetText(QStringLiteral("abc\nlonger line"));
  const QFontMetrics metrics = box.fontMetrics();
  const int x = 3 + metrics.horizontalAdvance(QStringLiteral("lon")) + 1;
  const int y = 3 + metrics.lineSpacing() + metrics.lineSpacing() / 2;
  QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(x, y));
  EXPECT_EQ(box.caret(), 4 + 3);
  QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(300, 3));
  EXPECT_EQ(box.caret(), 3);
}

// A line of a million characters: beyond its first ten thousand each character takes a cell of
// the average width, and clicks and the caret go by the same cells.
TEST_F(TrackerBoxTest, AMillionCharacterLineStaysEditable) {
  box.SetText(QString(1000000, u'a') + QStringLiteral("\nb"));
  Keys(Qt::Key_End);
  QTest::keyClicks(&box, QStringLiteral("Z"));
  EXPECT_EQ(box.caret(), 1000001);
  EXPECT_EQ(box.Lines().front().size(), 1000001u);
  EXPECT_EQ(box.Lines().front().back(), 'Z');

  const QFontMetrics metrics = box.fontMetrics();
  const int column = 500000;
  const int x = metrics.horizontalAdvance(QString(10000, u'a')) +
                (column - 10000) * metrics.averageCharWidth();
  box.horizontalScrollBar()->setValue(x - 100);
  ASSERT_EQ(box.horizontalScrollBar()->value(), x - 100);
  QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(3 + 100 + 1, 4));
  EXPECT_EQ(box.caret(), column);
}

TEST_F(TrackerBoxTest, DroppedTextLandsWhereItIsDropped) {
  box.SetText(QStringLiteral("first\nsecond"));
  QMimeData data;
  data.setText(QStringLiteral("udp://dropped\r\n"));
  const QPoint secondLine(3, 3 + box.fontMetrics().lineSpacing() + 1);
  QDragEnterEvent enter(secondLine, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box.viewport(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(secondLine, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box.viewport(), &drop);
  EXPECT_EQ(Text(), "first\nudp://dropped\nsecond");
}

}  // namespace
}  // namespace seedcraft
