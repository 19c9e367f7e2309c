#include "creator/qt/creator_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
#include <atomic>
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
#include "tests/support/fake_dialog_service.h"
#include "tests/support/temp_dir.h"

// Readable texts and JSON in failure messages.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
void PrintTo(const QJsonArray& array, std::ostream* out) {
  *out << QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

namespace seedcraft {
namespace {

using namespace std::chrono_literals;
using testing::FakeDialogService;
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

// What libtorrent read from a .torrent file, and whether every piece digest matches the content
// found under `savePath`.
QJsonObject ReadWithLibtorrent(const std::string& torrent, const std::string& savePath) {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(SEEDCRAFT_WINDOW_TEST_DIR "/check_torrent.py"),
                QString::fromStdString(torrent), QString::fromStdString(savePath)});
  EXPECT_TRUE(python.waitForFinished(120000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Reads slowly while `slow` is set: short reads with a pause before each, so that a job on a
// large file runs long enough to be watched, clicked at and aborted. The hasher reads at
// offsets, on as many threads as there are cores, so both kinds of read are slowed.
class SlowReads : public platform::FileIo {
 public:
  std::int64_t Read(platform::NativeHandle handle, void* buffer, std::size_t size,
                    platform::FileError& error) override {
    return FileIo::Read(handle, buffer, Slowed(size), error);
  }
  std::int64_t ReadAt(platform::NativeHandle handle, void* buffer, std::size_t size,
                      std::int64_t offset, platform::FileError& error) override {
    return FileIo::ReadAt(handle, buffer, Slowed(size), offset, error);
  }
  std::atomic<bool> slow{true};

 private:
  std::size_t Slowed(std::size_t size) const {
    if (!slow.load()) {
      return size;
    }
    std::this_thread::sleep_for(5ms);
    return std::min<std::size_t>(size, 16 * 1024);
  }
};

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
  QString TorrentPath() const { return Control<QLineEdit>("torrentPathEdit")->text(); }
  QString Status() const { return Control<QLabel>("statusLabel")->text(); }
  int Bar() const { return Control<QProgressBar>("progressBar")->value(); }
  bool FolderSelected() const { return Control<QRadioButton>("folderOption")->isChecked(); }

  void ChooseFolder(const std::string& path) {
    dialogs_.QueueFolder(path);
    Click("contentChooserButton");
  }
  void ChooseOutput(const std::string& path, int filterIndex = 0) {
    dialogs_.QueueFile(path, filterIndex);
    Click("torrentChooserButton");
  }

  // Presses "Создать" and waits for the outcome box of the job.
  std::string RunJob() {
    const std::size_t shown = dialogs_.messages().size();
    Click("createButton");
    EXPECT_TRUE(WaitUntil([&] {
      return !window_->presenter().HasJobThread() && dialogs_.messages().size() > shown;
    })) << "no outcome";
    EXPECT_EQ(dialogs_.messages().size(), shown + 1);
    return dialogs_.messages().empty() ? std::string() : dialogs_.MessageLines().back();
  }

  // Drags local paths onto `target` and drops them there, as a file manager does; true when the
  // drag was accepted.
  bool Drop(QWidget* target, const std::vector<std::string>& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths) {
      urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) {
      return false;
    }
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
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
    const std::string path = dir_.WriteFile(name, "x");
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
  EXPECT_FALSE(window_->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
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
  EXPECT_EQ(Control<QRadioButton>("fileOption")->group(), Control<QRadioButton>("folderOption")->group());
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
  EXPECT_EQ(items, QStringList({QStringLiteral("Авто"), QStringLiteral("16 КБ"), QStringLiteral("32 КБ"),
                                QStringLiteral("64 КБ"), QStringLiteral("128 КБ"), QStringLiteral("256 КБ"),
                                QStringLiteral("512 КБ"), QStringLiteral("1 МБ"), QStringLiteral("2 МБ"),
                                QStringLiteral("4 МБ"), QStringLiteral("8 МБ")}));
  EXPECT_EQ(pieceSize->currentIndex(), 0);
  EXPECT_FALSE(pieceSize->isEditable());
}

// Tab walks the controls in creation order and wraps around; the trackers box passes Tab on
// instead of typing it. Both option buttons are stops, and reaching one does not select it; the
// arrow keys select as in any group of option buttons.
TEST_F(CreatorWindowTest, TabWalksTheControlsInCreationOrder) {
  QApplication::setActiveWindow(window_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  // The control that has the focus, then the one after each of `presses` key presses.
  const auto walk = [](Qt::Key key, int presses) {
    std::vector<std::string> order;
    for (int i = 0;; ++i) {
      QWidget* focus = QApplication::focusWidget();
      order.push_back(focus != nullptr ? focus->objectName().toStdString() : "(none)");
      if (focus == nullptr || i == presses) {
        return order;
      }
      QTest::keyClick(focus, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    }
  };
  const std::vector<std::string> forward = {
      "fileOption",     "folderOption",   "contentPathEdit", "contentChooserButton",
      "torrentPathEdit", "torrentChooserButton", "trackersEdit", "commentEdit", "privateCheck",
      "pieceSizeCombo", "createButton",   "fileOption"};
  EXPECT_EQ(walk(Qt::Key_Tab, 11), forward);
  EXPECT_EQ(Control<QPlainTextEdit>("trackersEdit")->toPlainText(), QString());
  EXPECT_FALSE(FolderSelected()) << "Tab through an option button does not select it";

  // Selecting the other option with the keyboard empties the content path as a click does.
  window_->presenter().OpenStartUpPath(dir_.WriteFile("a.txt", "abc"));
  ASSERT_FALSE(ContentPath().isEmpty());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_TRUE(FolderSelected());
  EXPECT_EQ(ContentPath(), QString());
  const std::vector<std::string> backward = {"folderOption", "fileOption", "createButton",
                                             "pieceSizeCombo"};
  EXPECT_EQ(walk(Qt::Key_Backtab, 3), backward);
  EXPECT_TRUE(FolderSelected());
}

TEST_F(CreatorWindowTest, FolderJobEndsWithSuccessAndLibtorrentAcceptsTheTorrent) {
  dir_.WriteFile("Фильмы/a.bin", Bytes(40000, 1));
  dir_.WriteFile("Фильмы/sub/b.txt", Bytes(100, 2));
  dir_.WriteFile("Фильмы/sub/deeper/c.dat", Bytes(70000, 3));
  Click("folderOption");
  ChooseFolder(dir_.Path("Фильмы"));
  ASSERT_EQ(ContentPath(), QString::fromStdString(dir_.Path("Фильмы") + "/"));
  ChooseOutput(dir_.Path("out"));
  ASSERT_EQ(TorrentPath(), QString::fromStdString(dir_.Path("out.torrent")));
  Control<QPlainTextEdit>("trackersEdit")
      ->setPlainText(QStringLiteral("  http://a.example/announce  \r\n\r\n\t\t\r\nhttp://b.example/announce\r\n"));
  Control<QLineEdit>("commentEdit")->setText(QStringLiteral("Комментарий  с пробелами "));
  Control<QCheckBox>("privateCheck")->setChecked(true);
  Control<QComboBox>("pieceSizeCombo")->setCurrentIndex(1);

  EXPECT_EQ(RunJob(), kSuccess);

  // The hasher's last call, an empty text at 100 %, is what the window keeps.
  EXPECT_EQ(Bar(), 100);
  EXPECT_EQ(Status(), QString());

  const QJsonObject torrent = ReadWithLibtorrent(dir_.Path("out.torrent"), dir_.Path());
  EXPECT_EQ(torrent[u"name"].toString(), QStringLiteral("Фильмы"));
  EXPECT_EQ(torrent[u"pieceLength"].toInt(), 16384);
  EXPECT_TRUE(torrent[u"piecesMatch"].toBool());
  EXPECT_TRUE(torrent[u"private"].toBool());
  EXPECT_EQ(torrent[u"comment"].toString(), QStringLiteral("Комментарий  с пробелами "));
  EXPECT_EQ(torrent[u"creator"].toString(), QStringLiteral("Seedcraft 2.0"));
  // libtorrent shuffles the trackers of a tier, so their order is read from the file itself.
  EXPECT_EQ(torrent[u"trackers"].toArray().size(), 2);
  EXPECT_NE(testing::ReadFile(dir_.Path("out.torrent"))
                .find("8:announce25:http://a.example/announce13:announce-list"
                      "ll25:http://a.example/announce25:http://b.example/announceee"),
            std::string::npos);
  QStringList listed;
  for (const QJsonValue file : torrent[u"files"].toArray()) {
    listed << file[0].toString() + QStringLiteral(" ") + QString::number(file[1].toInteger());
  }
  listed.sort();
  EXPECT_EQ(listed, QStringList({QStringLiteral("Фильмы/a.bin 40000"), QStringLiteral("Фильмы/sub/b.txt 100"),
                                 QStringLiteral("Фильмы/sub/deeper/c.dat 70000")}));
}

TEST_F(CreatorWindowTest, ADroppedFileOrFolderBecomesTheContent) {
  const std::string file = dir_.WriteFile("a.txt", "abc");
  const std::string folder = dir_.MakeFolder("Папка");
  EXPECT_TRUE(Drop(window_.get(), {folder}));
  EXPECT_TRUE(FolderSelected());
  EXPECT_EQ(ContentPath(), QString::fromStdString(folder + "/"));
  // Dropped on a text box, a file is still meant for the window.
  EXPECT_TRUE(Drop(Control<QPlainTextEdit>("trackersEdit")->viewport(), {file}));
  EXPECT_FALSE(FolderSelected());
  EXPECT_EQ(ContentPath(), QString::fromStdString(file));
  EXPECT_EQ(Control<QPlainTextEdit>("trackersEdit")->toPlainText(), QString());
  EXPECT_TRUE(Drop(Control("commentEdit"), {folder}));
  EXPECT_EQ(ContentPath(), QString::fromStdString(folder + "/"));
  EXPECT_EQ(Control<QLineEdit>("commentEdit")->text(), QString());

  // An empty file is refused as the chooser refuses it, and the drag shows it.
  EXPECT_FALSE(Drop(window_.get(), {dir_.WriteFile("empty.txt", "")}));
  EXPECT_FALSE(Drop(window_.get(), {file, folder}));
  EXPECT_EQ(ContentPath(), QString::fromStdString(folder + "/"));

  QMimeData remote;
  remote.setUrls({QUrl(QStringLiteral("https://example.org/a.txt"))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_.get(), &enter);
  EXPECT_FALSE(enter.isAccepted()) << "only local files and folders are taken";
  EXPECT_TRUE(dialogs_.messages().empty());
}

TEST_F(CreatorWindowTest, ADropDuringAJobChangesNothing) {
  SlowReads reads;
  platform::ScopedFileIo slowly(reads);
  StartSlowJob(dir_.Path("out.torrent"));
  const QString content = ContentPath();
  EXPECT_FALSE(Drop(window_.get(), {dir_.MakeFolder("folder")})) << "refused while a job runs";
  EXPECT_EQ(ContentPath(), content);
  EXPECT_FALSE(FolderSelected());

  reads.slow = false;
  ASSERT_TRUE(WaitUntil([&] { return !window_->presenter().HasJobThread(); }));
  EXPECT_EQ(dialogs_.MessageLines(), Lines{kSuccess});
}

// The abort through the real window and loop: the question on close, the wait that keeps
// delivering the worker's progress, the clean end, and a further close that closes.
TEST_F(CreatorWindowTest, ClosingDuringAJobAbortsItOnYes) {
  SlowReads reads;  // stays slow: the job must stop within one read, not by finishing
  platform::ScopedFileIo slowly(reads);
  StartSlowJob(dir_.Path("out.torrent"));
  dialogs_.QueueAnswer(true);
  window_->close();
  EXPECT_EQ(dialogs_.questions().size(), 1u);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_FALSE(window_->presenter().HasJobThread());
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("out.torrent")));
  EXPECT_EQ(Status(), QString());
  EXPECT_EQ(Bar(), 0);
  EXPECT_EQ(dialogs_.MessageLines(), Lines{kAborted});
  window_->close();
  EXPECT_FALSE(window_->isVisible());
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

TEST_F(CreatorWindowTest, DestroyingTheWindowDuringAJobStopsItAndRemovesItsFile) {
  SlowReads reads;
  platform::ScopedFileIo slowly(reads);
  StartSlowJob(dir_.Path("out.torrent"));
  window_.reset();
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("out.torrent")));
  EXPECT_TRUE(dialogs_.messages().empty());
}

// The program itself: a path on its command line is in the window, and anything it does not
// understand gets the usage text and exit code 2 before a window opens.
TEST(CreatorProgram, AnArgumentListItDoesNotUnderstandGetsTheUsage) {
  const QString program = QStringLiteral(SEEDCRAFT_CREATOR_PROGRAM);
  for (const QStringList& arguments :
       {QStringList{QStringLiteral("a"), QStringLiteral("b")}, QStringList{QStringLiteral("--help")}}) {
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
