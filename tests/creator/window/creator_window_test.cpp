#include "creator/qt/creator_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "core/platform/files.h"
#include "creator/progress_rules.h"
#include "gui/qt/qt_ui_loop.h"
#include "tests/creator/creator_layout_oracle.h"
#include "tests/creator/support/blocking_file_io.h"
#include "tests/creator/support/slow_reads.h"
#include "tests/support/fake_dialog_service.h"
#include "tests/support/qt_window_driver.h"
#include "tests/support/temp_dir.h"

// Readable texts in failure messages.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace seedcraft {
namespace {

using namespace std::chrono_literals;
using testing::FakeDialogService;
using testing::SlowReads;
using testing::TempDir;
namespace creator_oracle = testing::creator_oracle;
using Lines = std::vector<std::string>;

const std::string kBoxTitle = "Создание торрента.";
const std::string kSuccess = "information|" + kBoxTitle + "|Торрент-файл успешно создан.";
const std::string kAborted =
    "warning|" + kBoxTitle + "|Торрент файл не был создан - прервано по запросу пользователя.";

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 60s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

std::string Bytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) {
    byte = static_cast<char>(generator() & 0xff);
  }
  return bytes;
}

// The real window on the offscreen platform, with its presenter, the real UI loop and dialogs
// that answer from queues.
class CreatorWindowTest : public ::testing::Test {
 protected:
  CreatorWindowTest() {
    window_ = std::make_unique<CreatorWindow>(dialogs_, loop_);
    window_->show();
  }

  template <typename Widget = QWidget>
  Widget* Control(const char* role) const {
    auto* widget = window_->findChild<Widget*>(QString::fromLatin1(role));
    EXPECT_NE(widget, nullptr) << role;
    return widget;
  }

  void Click(const char* role) const { Control<QAbstractButton>(role)->click(); }
  QString ContentPath() const { return Control<QLineEdit>("contentPathEdit")->text(); }
  QString Status() const { return Control<QLabel>("statusLabel")->text(); }
  bool FolderSelected() const { return Control<QRadioButton>("folderOption")->isChecked(); }

  void ChooseOutput(const std::string& path, int filterIndex = 0) {
    dialogs_.QueueFile(path, filterIndex);
    Click("torrentChooserButton");
  }

  // Starts a job on a large file and waits until the status line shows the file being hashed,
  // shortened. Meant for a test that slows the reads down.
  void StartSlowJob(const std::string& output) {
    const std::string content = SparseFile("папка с данными/ещё глубже/big.bin", 256u << 20);
    window_->presenter().OpenStartUpPath(content);
    ChooseOutput(output);
    Click("createButton");
    ASSERT_TRUE(window_->presenter().HasJobThread());
    const QString shortened = QString::fromStdString(ShortenStatusText(content));
    ASSERT_NE(shortened, QString::fromStdString(content));
    ASSERT_TRUE(WaitUntil([&] { return Status() == shortened; }))
        << "hashing did not start; status: " << Status().toStdString();
  }

  std::string SparseFile(std::string_view name, std::uintmax_t size) const {
    std::string path = dir_.WriteFile(name, "x");
    std::filesystem::resize_file(path, size);
    return path;
  }

  FakeDialogService dialogs_;
  QtUiLoop loop_;
  TempDir dir_;
  std::unique_ptr<CreatorWindow> window_;
};

QString Caption(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    return label->text();
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    return button->text();
  }
  if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
    return group->title();
  }
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
    return edit->text();
  }
  if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget)) {
    return edit->toPlainText();
  }
  return {};
}

// The width a control's caption can take without being cut, in its style and font.
int CaptionRoom(const QWidget* control) {
  const QStyle* style = control->style();
  if (const auto* button = qobject_cast<const QAbstractButton*>(control);
      button != nullptr && !qobject_cast<const QPushButton*>(control)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const auto contents = qobject_cast<const QCheckBox*>(control) ? QStyle::SE_CheckBoxContents
                                                                  : QStyle::SE_RadioButtonContents;
    return style->subElementRect(contents, &option, control).width();
  }
  if (qobject_cast<const QPushButton*>(control)) {
    return control->width() - 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, control);
  }
  if (const auto* label = qobject_cast<const QLabel*>(control)) {
    return label->contentsRect().width();
  }
  return control->width();
}

TEST_F(CreatorWindowTest, ControlsAreLaidOutInCreationOrder) {
  EXPECT_EQ(window_->windowTitle(), QString::fromUtf8(creator_oracle::kCaption));
  EXPECT_EQ(window_->windowTitle().at(0), QChar(u'C'));
  EXPECT_EQ(window_->size(), QSize(creator_oracle::kClientWidth, creator_oracle::kClientHeight));
  EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
  EXPECT_FALSE(window_->windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(window_->windowFlags() & Qt::WindowCloseButtonHint);

  std::vector<const QWidget*> children;
  for (const QObject* child : window_->children()) {
    if (child->isWidgetType()) {
      children.push_back(static_cast<const QWidget*>(child));
    }
  }
  ASSERT_EQ(children.size(), std::size(creator_oracle::kControls));
  for (std::size_t i = 0; i < children.size(); ++i) {
    const testing::OracleControl& expected = creator_oracle::kControls[i];
    const QWidget* control = children[i];
    SCOPED_TRACE(expected.role);
    EXPECT_EQ(control->objectName(), QString::fromLatin1(expected.role));
    EXPECT_STREQ(control->metaObject()->className(), testing::QtClassOf(expected));
    EXPECT_EQ(control->geometry(), QRect(expected.x, expected.y, expected.width, expected.height));
    EXPECT_EQ(Caption(control), QString::fromUtf8(expected.caption));
    EXPECT_TRUE(control->isVisible());
    EXPECT_LE(control->fontMetrics().horizontalAdvance(Caption(control)), CaptionRoom(control))
        << "the caption is cut off";
  }

  EXPECT_TRUE(Control<QRadioButton>("fileOption")->isChecked());
  EXPECT_FALSE(Control<QRadioButton>("folderOption")->isChecked());
  EXPECT_EQ(Control<QRadioButton>("fileOption")->group(),
            Control<QRadioButton>("folderOption")->group());
  EXPECT_TRUE(Control<QRadioButton>("fileOption")->group()->exclusive());
  EXPECT_EQ(window_->focusWidget(), Control("fileOption"));
  EXPECT_TRUE(Control<QLineEdit>("contentPathEdit")->isReadOnly());
  EXPECT_TRUE(Control<QLineEdit>("torrentPathEdit")->isReadOnly());
  EXPECT_FALSE(Control<QLineEdit>("commentEdit")->isReadOnly());
  EXPECT_EQ(Control<QPlainTextEdit>("trackersEdit")->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_TRUE(Control<QLabel>("pieceSizeLabel")->alignment() & Qt::AlignRight);
  EXPECT_FALSE(Control<QLabel>("statusLabel")->wordWrap());
  EXPECT_EQ(Control<QLabel>("statusLabel")->textFormat(), Qt::PlainText);
  const auto* bar = Control<QProgressBar>("progressBar");
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_FALSE(bar->isTextVisible());

  const auto* pieceSize = Control<QComboBox>("pieceSizeCombo");
  QStringList items;
  for (int i = 0; i < pieceSize->count(); ++i) {
    items << pieceSize->itemText(i);
  }
  EXPECT_EQ(items,
            QStringList({QStringLiteral("Авто"), QStringLiteral("16 КБ"), QStringLiteral("32 КБ"),
                         QStringLiteral("64 КБ"), QStringLiteral("128 КБ"),
                         QStringLiteral("256 КБ"), QStringLiteral("512 КБ"), QStringLiteral("1 МБ"),
                         QStringLiteral("2 МБ"), QStringLiteral("4 МБ"), QStringLiteral("8 МБ")}));
  EXPECT_EQ(pieceSize->currentIndex(), 0);
  EXPECT_FALSE(pieceSize->isEditable());
}

// The walk through the Tab stops and the arrows run on both frontends. On Qt the option button
// that is not selected is a Tab stop too, and reaching one with Tab does not select it.
TEST_F(CreatorWindowTest, BothOptionButtonsAreTabStopsAndTabSelectsNeither) {
  QApplication::setActiveWindow(window_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  ASSERT_EQ(QApplication::focusWidget(), Control("fileOption"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Control("folderOption"));
  EXPECT_FALSE(FolderSelected()) << "Tab through an option button does not select it";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Control("contentPathEdit"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), Control("fileOption"));
  EXPECT_FALSE(FolderSelected());
}

// What a drop does runs on both frontends; here what the drag shows before it: taken for one
// file or folder, refused for an empty file, for two paths and for anything not local.
TEST_F(CreatorWindowTest, ADragShowsWhetherTheWindowTakesIt) {
  const std::string file = dir_.WriteFile("a.txt", "abc");
  const std::string folder = dir_.MakeFolder("Папка");
  EXPECT_TRUE(testing::DragAndDrop(window_.get(), {folder}));
  EXPECT_TRUE(testing::DragAndDrop(Control<QPlainTextEdit>("trackersEdit")->viewport(), {file}));
  EXPECT_TRUE(testing::DragAndDrop(Control("commentEdit"), {folder}));
  EXPECT_FALSE(testing::DragAndDrop(window_.get(), {dir_.WriteFile("empty.txt", "")}));
  EXPECT_FALSE(testing::DragAndDrop(window_.get(), {file, folder}));

  QMimeData remote;
  remote.setUrls({QUrl(QStringLiteral("https://example.org/a.txt"))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &enter);
  EXPECT_FALSE(enter.isAccepted()) << "only local files and folders are taken";
  EXPECT_TRUE(dialogs_.messages().empty());
}

TEST_F(CreatorWindowTest, ADragDuringAJobIsRefused) {
  SlowReads reads;
  platform::ScopedFileIo slowly(reads);
  StartSlowJob(dir_.Path("out.torrent"));
  EXPECT_FALSE(testing::DragAndDrop(window_.get(), {dir_.MakeFolder("folder")}))
      << "refused while a job runs";
  reads.slow = false;
  ASSERT_TRUE(WaitUntil([&] { return !window_->presenter().HasJobThread(); }));
  EXPECT_EQ(dialogs_.MessageLines(), Lines{kSuccess});
}

// A quit asked for while the program is stopping a job ends every event loop at once. The wait
// for the job must still deliver the progress change the worker is blocked on, or neither
// thread goes on.
TEST_F(CreatorWindowTest, TheAbortWaitDeliversProgressWhileTheApplicationQuits) {
  SlowReads reads;
  platform::ScopedFileIo slowly(reads);
  StartSlowJob(dir_.Path("out.torrent"));
  // Without events taken, the worker soon waits on its next change of the bar.
  std::this_thread::sleep_for(300ms);
  QCoreApplication::exit(0);
  dialogs_.QueueAnswer(true);
  window_->close();
  EXPECT_FALSE(window_->presenter().HasJobThread());
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("out.torrent")));
  EXPECT_EQ(dialogs_.MessageLines(), Lines{kAborted});
  // A main loop run to its end clears the quit for the tests that follow.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

// The real loop's wait is bounded too: a job stuck in a read holds the window about ten seconds,
// then the window says the torrent was not created and closes when asked again.
TEST_F(CreatorWindowTest, AStuckJobIsGivenUpAndTheWindowStillCloses) {
  // Never released, as a system call on a hung mount never returns: a worker let go at the end
  // of the test would run on while the process ends and its statics are destroyed under it.
  static testing::BlockingFileIo* const stuck =
      new testing::BlockingFileIo(testing::BlockingFileIo::Blocked::Reads);
  testing::BlockingFileIo& io = *stuck;
  platform::ScopedFileIo blocked(io);
  window_->presenter().OpenStartUpPath(dir_.WriteFile("content.bin", Bytes(100000, 5)));
  ChooseOutput(dir_.Path("out.torrent"));
  Click("createButton");
  ASSERT_TRUE(WaitUntil([&] { return io.held(); }));
  dialogs_.QueueAnswer(true);
  window_->close();
  EXPECT_FALSE(window_->presenter().HasJobThread());
  EXPECT_EQ(dialogs_.MessageLines(), Lines{kAborted});
  EXPECT_TRUE(window_->isVisible());
  window_->close();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("out.torrent")));
}

// The program itself: a path on its command line is in the window, and anything it does not
// understand gets the usage text and exit code 2 before a window opens.
TEST(CreatorProgram, AnArgumentListItDoesNotUnderstandGetsTheUsage) {
  const QString program = QStringLiteral(SEEDCRAFT_CREATOR_PROGRAM);
  for (const QStringList& arguments : {QStringList{QStringLiteral("a"), QStringLiteral("b")},
                                       QStringList{QStringLiteral("--help")}}) {
    QProcess process;
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForFinished(60000)) << arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().startsWith("usage: torrent_creator [PATH]"));
  }
}

TEST_F(CreatorWindowTest, AStartUpPathSelectsItsOptionButton) {
  const std::string folder = dir_.MakeFolder("folder");
  window_->presenter().OpenStartUpPath(folder);
  EXPECT_TRUE(FolderSelected());
  EXPECT_EQ(ContentPath(), QString::fromStdString(folder + "/"));
  EXPECT_EQ(Control<QLineEdit>("contentPathEdit")->cursorPosition(), 0);
}

}  // namespace
}  // namespace seedcraft
