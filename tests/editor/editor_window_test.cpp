/*
 * Tests the Qt editor window itself: its layout against a table of expected controls, the
 * behaviour of its file list, how it answers a drag, and saving tracker lines entered by keyboard
 * and clipboard. A test that needs contents writes a fixture torrent into the harness's folder,
 * loads it with Choose, then finds controls by object name and reads them or sends them events.
 * Tests that depend on scrolling or cell positions first show the window and wait until it is
 * exposed.
 */
#include "editor/qt/editor_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <string>
#include <vector>

#include "core/torrent_loader.h"
#include "editor/qt/tracker_box.h"
#include "tests/editor/editor_layout_oracle.h"
#include "tests/editor/editor_test_support.h"
#include "tests/support/qt_window_driver.h"

namespace seedcraft::testing {
namespace {

// GoogleTest builds a new fixture object for each test, so no test sees the window, folder or
// dialog messages left by another.
class EditorWindowTest : public ::testing::Test {
 protected:
  EditorHarness editor;
};

// ---- the window and its controls

QString CaptionOf(const QWidget* control) {
  if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  if (const auto* group = qobject_cast<const QGroupBox*>(control)) return group->title();
  // Other controls give a null QString, which compares equal to an empty one, so a line edit
  // matches an empty caption in the table.
  return {};
}

TEST_F(EditorWindowTest, WindowHasEveryControlInCreationOrderAtItsPlace) {
  EditorWindow& window = editor.window();
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8(editor_oracle::kCaption));
  EXPECT_EQ(window.size(), QSize(editor_oracle::kClientWidth, editor_oracle::kClientHeight));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);

  // children() lists objects in the order they were added to the parent, which lets the loop below
  // check creation order by index alone.
  const QObjectList children = window.children();
  std::vector<const QWidget*> controls;
  for (const QObject* child : children) {
    // Plain QObjects and child widgets that are windows of their own are skipped; either would
    // shift the later controls against the table.
    if (const auto* widget = qobject_cast<const QWidget*>(child); widget && !widget->isWindow()) {
      controls.push_back(widget);
    }
  }
  // Fatal on a mismatch, because the loop uses one index for both sequences and could run past the
  // end of the table.
  ASSERT_EQ(controls.size(), std::size(editor_oracle::kControls));
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const OracleControl& expected = editor_oracle::kControls[i];
    SCOPED_TRACE(expected.role);
    const QWidget* control = controls[i];
    EXPECT_EQ(control->objectName().toStdString(), expected.role);
    // className() names the object's actual class, so a subclass with its own Q_OBJECT does not
    // pass for its base.
    EXPECT_STREQ(control->metaObject()->className(), QtClassOf(expected));
    EXPECT_EQ(control->geometry(), QRect(expected.x, expected.y, expected.width, expected.height));
    EXPECT_EQ(CaptionOf(control), QString::fromUtf8(expected.caption));
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
      EXPECT_EQ(edit->isReadOnly(), expected.Has("ES_READONLY"));
      EXPECT_TRUE(edit->text().isEmpty());
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
      // The mask drops the vertical flags, which would otherwise make the comparison fail.
      EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask,
                expected.Has("SS_RIGHT") ? Qt::AlignRight : Qt::AlignLeft);
    }
  }
  EXPECT_TRUE(editor.Find<QLineEdit>("rootFolderEdit")->isEnabled());
  EXPECT_FALSE(editor.Find<QCheckBox>("privateCheck")->isChecked());
}

TEST_F(EditorWindowTest, FileListIsATwoColumnReportWithGridAndSingleRowSelection) {
  QTableView* list = editor.Find<QTableView>("fileList");
  const QAbstractItemModel* model = list->model();
  ASSERT_EQ(model->columnCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const auto& column = editor_oracle::kFileColumns[i];
    EXPECT_EQ(model->headerData(i, Qt::Horizontal).toString(), QString::fromUtf8(column.caption));
    EXPECT_EQ(list->horizontalHeader()->sectionSize(i), column.width);
  }
  EXPECT_FALSE(list->verticalHeader()->isVisible());
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(list->showGrid());
  QStyleOptionViewItem option;
  option.initFrom(list);
  // styleHint() returns an int; the cast restores the unsigned ARGB value, and fromRgba keeps its
  // alpha, which the comparison below includes.
  const QColor grid = QColor::fromRgba(
      static_cast<QRgb>(list->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, list)));
  EXPECT_EQ(grid, list->palette().color(QPalette::Button));
}

// Every caption must be readable whole in the box laid out for it, with the programs' font.
TEST_F(EditorWindowTest, EveryCaptionFitsItsBox) {
  for (const QLabel* label : editor.window().findChildren<QLabel*>()) {
    const QFontMetrics metrics(label->font());
    EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width())
        << label->objectName().toStdString();
    EXPECT_LE(metrics.height(), label->height()) << label->objectName().toStdString();
  }
  for (const QPushButton* button : editor.window().findChildren<QPushButton*>()) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // The contents rectangle is what the style leaves for the caption inside the button's frame,
    // so it is a stricter limit than the button's width.
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), contents.width())
        << button->objectName().toStdString();
  }
  const QCheckBox* check = editor.Find<QCheckBox>("privateCheck");
  QStyleOptionButton option;
  option.initFrom(check);
  option.text = check->text();
  const QRect contents =
      check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
  EXPECT_LE(check->fontMetrics().horizontalAdvance(check->text()), contents.width());
  // The date has a fixed width; it must show whole in its box, beside the frame and margins.
  const QLineEdit* date = editor.Find<QLineEdit>("creationDateEdit");
  EXPECT_LE(date->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00")) + 8,
            date->width());
  const QGroupBox* group = editor.Find<QGroupBox>("infoHashGroup");
  EXPECT_LE(QFontMetrics(group->font()).horizontalAdvance(group->title()) + 16, group->width());
}

// As in a report list: End and Home jump to the last and the first row.
TEST_F(EditorWindowTest, EndAndHomeInTheFileListJumpToTheLastAndFirstRow) {
  TorrentFixture torrent = SampleFolderTorrent();
  torrent.files.clear();
  // Fifty files make rows 0 to 49, hence the 49 expected after End.
  for (int i = 0; i < 50; ++i) {
    torrent.files.push_back({100, {"file" + std::to_string(i)}});
  }
  editor.Choose(editor.WriteTorrent("rows.torrent", torrent));
  QTableView* list = editor.Find<QTableView>("fileList");
  editor.window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor.window()));
  list->setFocus();
  // Starting from row 3 means that both End and Home have to move the selection to pass.
  list->selectRow(3);
  QTest::keyClick(list, Qt::Key_End);
  EXPECT_EQ(list->currentIndex().row(), 49);
  EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
  EXPECT_TRUE(list->selectionModel()->isRowSelected(49, {}));
  // Selecting the row is not enough: the list must also have scrolled so that part of it lies in
  // the viewport.
  EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(list->currentIndex())));
  QTest::keyClick(list, Qt::Key_Home);
  EXPECT_EQ(list->currentIndex().row(), 0);
  EXPECT_TRUE(list->selectionModel()->isRowSelected(0, {}));
  // Down moves from the current index, so reaching row 1 confirms that Home moved the keyboard
  // position to row 0.
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->currentIndex().row(), 1);
}

// ---- the file list of a shown torrent

// A cell too narrow for its text shows the whole text as a tooltip; one that fits shows none.
TEST_F(EditorWindowTest, FileListShowsCutPathsWholeInATooltip) {
  TorrentFixture torrent = SampleFolderTorrent();
  // 200 letters are meant to overflow the path column, while "short" in the other row fits.
  const std::string longName(200, 'n');
  torrent.files = {{10, {"short"}}, {20, {"folder", longName}}};
  torrent.pieceLength = 16384;
  editor.Choose(editor.WriteTorrent("tips.torrent", torrent));
  QTableView* list = editor.Find<QTableView>("fileList");
  editor.window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor.window()));

  // Hiding a tip takes a while, so the cell that fits is asked first.
  const auto tooltipAt = [list](int row) {
    const QRect cell = list->visualRect(list->model()->index(row, 0));
    // An item view handles tooltips as viewport events, so the event goes to the viewport, with
    // the position in its coordinates and in global ones.
    QHelpEvent event(QEvent::ToolTip, cell.center(), list->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(list->viewport(), &event);
    // Visibility is asked first, so that an empty string stands for no tip.
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
  };
  EXPECT_EQ(tooltipAt(0), "");
  EXPECT_EQ(tooltipAt(1), NativePath({"folder", longName.c_str()}));
  // The tooltip belongs to the whole application, not to this window, so it is hidden here rather
  // than left to later tests.
  QToolTip::hideText();
}

// ---- dropped files

// What a drop does runs on both frontends; here what the drag shows before it: refused for
// anything but one torrent file, while text dragged into a field is still the field's.
TEST_F(EditorWindowTest, ADragShowsWhetherTheWindowTakesIt) {
  const std::string text = editor.dir().WriteFile("notes.txt", "just text");
  const std::string torrent = editor.WriteTorrent("other.torrent", SampleFileTorrent());
  for (QWidget* target : {static_cast<QWidget*>(&editor.window()),
                          static_cast<QWidget*>(editor.Find<QLineEdit>("commentEdit"))}) {
    SCOPED_TRACE(target->objectName().toStdString());
    EXPECT_FALSE(DragAndDrop(target, {text}));
    // The same torrent listed twice is still refused, although it is accepted alone just below:
    // the number of files counts too.
    EXPECT_FALSE(DragAndDrop(target, {torrent, torrent}));
    EXPECT_TRUE(DragAndDrop(target, {torrent}));
  }
  QMimeData data;
  data.setText(QStringLiteral("dragged"));
  QLineEdit* comment = editor.Find<QLineEdit>("commentEdit");
  // The event only points to the mime data, so data has to outlive it. A drag event starts out
  // ignored, so acceptance has to come from its handling.
  QDragEnterEvent enter(comment->rect().center(), Qt::CopyAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(comment, &enter);
  EXPECT_TRUE(enter.isAccepted());
}

// ---- saving

TEST_F(EditorWindowTest, SaveKeepsAcceptedTrackerLinesInOrderAndReloads) {
  const std::string path = editor.WriteTorrent("t.torrent", SampleFolderTorrent());
  editor.Choose(path);
  // Lines typed with Enter or Shift+Enter and pasted with CR LF or lone CR are all lines.
  TrackerBox* trackers = editor.Find<TrackerBox>("trackersBox");
  trackers->SetText(QStringLiteral("http://a.example/\n"));
  QWidget* box = trackers->Shown();
  // Ctrl+End puts the cursor after the line break set above, so the paste starts on the empty
  // second line.
  QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
  QApplication::clipboard()->setText(QStringLiteral("\r\n   \r\t\n http://b.example/ "));
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(box, QStringLiteral("http://c"));
  // Cleared just before saving, so that the exact comparison below covers only what the save
  // reports.
  editor.dialogs().Clear();
  editor.PressSave();

  EXPECT_EQ(editor.Messages(),
            std::vector<std::string>{"information||Торрент файл успешно модифицирован."});
  // Shown again from the file just written.
  EXPECT_EQ(editor.Trackers(), "http://a.example/\n\t\n http://b.example/ \nhttp://c");
  TorrentInfo saved;
  // Loading the file apart from the window shows what was really written, not merely what the
  // controls display.
  ASSERT_TRUE(LoadTorrent(path, saved));
  // The first kept line also becomes the main tracker, and it stays in the list as well.
  EXPECT_EQ(saved.announce, "http://a.example/");
  const std::vector<std::string> list = {"http://a.example/", "\t", " http://b.example/ ",
                                         "http://c"};
  EXPECT_EQ(saved.announceList, list);
}

}  // namespace
}  // namespace seedcraft::testing
