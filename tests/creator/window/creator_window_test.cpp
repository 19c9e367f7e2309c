#include "creator/window/creator_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "core/piece_size.h"
#include "core/platform/files.h"
#include "creator/progress_rules.h"
#include "tests/support/fake_dialogs.h"
#include "tests/support/temp_dir.h"

// Readable texts and JSON in failure messages.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
void PrintTo(const QJsonArray& array, std::ostream* out) {
  *out << QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

namespace seedcraft {
namespace {

using namespace std::chrono_literals;
using testing::FakeDialogs;
using testing::TempDir;
using Icon = Dialogs::Icon;

// A message box or question as the user sees it.
struct Box {
  QString title;
  QString text;
  Icon icon = Icon::Information;

  friend bool operator==(const Box&, const Box&) = default;
  friend void PrintTo(const Box& box, std::ostream* out) {
    *out << "{" << box.title.toStdString() << " | " << box.text.toStdString() << " | icon "
         << static_cast<int>(box.icon) << "}";
  }
};

std::vector<Box> Shown(const std::vector<FakeDialogs::Message>& messages) {
  std::vector<Box> boxes;
  for (const FakeDialogs::Message& message : messages) {
    boxes.push_back({message.title, message.text, message.icon});
  }
  return boxes;
}

const QString kBoxTitle = QStringLiteral("Создание торрента.");
const QString kErrorTitle = QStringLiteral("Seedcraft 2.0 —  создание torrent-файла.");
const Box kSuccess{kBoxTitle, QStringLiteral("Торрент-файл успешно создан."), Icon::Information};
const Box kAborted{kBoxTitle,
                   QStringLiteral("Торрент файл не был создан - прервано по запросу пользователя."),
                   Icon::Warning};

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

// Pauses before each write while `slow` is set, so that a job stays in its file list.
class SlowWrites : public platform::FileIo {
 public:
  std::int64_t Write(platform::NativeHandle handle, const void* data, std::size_t size,
                     platform::FileError& error) override {
    if (slow.load()) {
      std::this_thread::sleep_for(50ms);
    }
    return FileIo::Write(handle, data, size, error);
  }
  std::atomic<bool> slow{true};
};

class CreatorWindowTest : public ::testing::Test {
 protected:
  CreatorWindowTest() {
    window_ = std::make_unique<CreatorWindow>(dialogs_);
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

  void ChooseFile(const std::string& path) {
    dialogs_.QueueFile(QString::fromStdString(path));
    Click("contentChooserButton");
  }
  void ChooseFolder(const std::string& path) {
    dialogs_.QueueFolder(QString::fromStdString(path));
    Click("contentChooserButton");
  }
  void ChooseOutput(const std::string& path, int filterIndex = 0) {
    dialogs_.QueueFile(QString::fromStdString(path), filterIndex);
    Click("torrentChooserButton");
  }
  std::vector<Box> Messages() const { return Shown(dialogs_.messages()); }
  QString LastChooserText() const { return dialogs_.choosers().back().filtersOrCaption; }

  // Presses "Создать" and waits for the outcome box of the job.
  Box RunJob() {
    const std::size_t shown = dialogs_.messages().size();
    Click("createButton");
    EXPECT_TRUE(WaitUntil([&] {
      return !window_->HasJobThread() && dialogs_.messages().size() > shown;
    })) << "no outcome";
    EXPECT_EQ(dialogs_.messages().size(), shown + 1);
    if (dialogs_.messages().empty()) {
      return {};
    }
    EXPECT_EQ(dialogs_.messages().back().owner, window_.get());
    return Messages().back();
  }

  // Starts a job on a large file (file mode) and waits until the status line shows the file
  // being hashed, shortened. Meant for a test that slows the reads down.
  void StartSlowJob(const std::string& output) {
    const std::string content = SparseFile("папка с данными/ещё глубже/big.bin", 256u << 20);
    ChooseFile(content);
    ChooseOutput(output);
    Click("createButton");
    ASSERT_TRUE(window_->HasJobThread());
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

  FakeDialogs dialogs_;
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
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("C") + QStringLiteral("оздание торрента."));
  EXPECT_EQ(window_->windowTitle().at(0), QChar(u'C'));
  EXPECT_EQ(window_->size(), QSize(384, 374));
  EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
  EXPECT_FALSE(window_->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(window_->windowFlags() & Qt::WindowCloseButtonHint);

  const struct {
    const char* role;
    const char* kind;
    QRect geometry;
    QString caption;
  } controls[] = {
      {"contentPathLabel", "QLabel", {10, 10, 200, 15}, QStringLiteral("Путь к файлам:")},
      {"fileOption", "QRadioButton", {220, 10, 65, 15}, QStringLiteral("Файл")},
      {"folderOption", "QRadioButton", {295, 10, 75, 15}, QStringLiteral("Папка")},
      {"contentPathEdit", "QLineEdit", {10, 30, 335, 20}, QString()},
      {"contentChooserButton", "QPushButton", {350, 30, 30, 20}, QStringLiteral("...")},
      {"torrentPathLabel", "QLabel", {10, 65, 335, 15}, QStringLiteral("Торрент файл:")},
      {"torrentPathEdit", "QLineEdit", {10, 85, 335, 20}, QString()},
      {"torrentChooserButton", "QPushButton", {350, 85, 30, 20}, QStringLiteral("...")},
      {"propertiesGroup", "QGroupBox", {15, 120, 355, 205}, QStringLiteral("Свойства торрента")},
      {"trackersLabel", "QLabel", {25, 140, 335, 15}, QStringLiteral("Трекеры:")},
      {"trackersEdit", "QPlainTextEdit", {25, 160, 335, 74}, QString()},
      {"commentLabel", "QLabel", {25, 245, 330, 15}, QStringLiteral("Комментарий:")},
      {"commentEdit", "QLineEdit", {25, 265, 335, 20}, QString()},
      {"pieceSizeLabel", "QLabel", {165, 300, 110, 15}, QStringLiteral("Размер частей:")},
      {"privateCheck", "QCheckBox", {25, 300, 120, 15}, QStringLiteral("Частный торрент")},
      {"pieceSizeCombo", "QComboBox", {280, 295, 80, 22}, QString()},
      {"progressBar", "QProgressBar", {15, 350, 265, 15}, QString()},
      {"createButton", "QPushButton", {295, 340, 75, 25}, QStringLiteral("Создать")},
      {"statusLabel", "QLabel", {15, 335, 265, 15}, QString()},
  };
  std::vector<const QWidget*> children;
  for (const QObject* child : window_->children()) {
    if (child->isWidgetType()) {
      children.push_back(static_cast<const QWidget*>(child));
    }
  }
  ASSERT_EQ(children.size(), std::size(controls));
  for (std::size_t i = 0; i < children.size(); ++i) {
    const auto& expected = controls[i];
    const QWidget* control = children[i];
    SCOPED_TRACE(expected.role);
    EXPECT_EQ(control->objectName(), QString::fromLatin1(expected.role));
    EXPECT_STREQ(control->metaObject()->className(), expected.kind);
    EXPECT_EQ(control->geometry(), expected.geometry);
    EXPECT_EQ(Caption(control), expected.caption);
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
// instead of typing it. Of the two options only the selected one is a stop, as in any exclusive
// group; the arrow keys move between them.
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
      "fileOption",     "contentPathEdit", "contentChooserButton", "torrentPathEdit",
      "torrentChooserButton", "trackersEdit", "commentEdit", "privateCheck", "pieceSizeCombo",
      "createButton",   "fileOption"};
  EXPECT_EQ(walk(Qt::Key_Tab, 10), forward);
  EXPECT_EQ(Control<QPlainTextEdit>("trackersEdit")->toPlainText(), QString());

  // Selecting the other option with the keyboard empties the content path as a click does.
  ChooseFile(dir_.WriteFile("a.txt", "abc"));
  ASSERT_FALSE(ContentPath().isEmpty());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_TRUE(Control<QRadioButton>("folderOption")->isChecked());
  EXPECT_EQ(ContentPath(), QString());
  const std::vector<std::string> backward = {"folderOption", "createButton", "pieceSizeCombo"};
  EXPECT_EQ(walk(Qt::Key_Backtab, 2), backward);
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

TEST_F(CreatorWindowTest, FileJobsUseTheChosenPieceSize) {
  const std::int64_t size = 300000;
  const std::string file = dir_.WriteFile("data.bin", Bytes(size, 4));
  const struct {
    int item;
    std::int32_t pieceLength;
  } cases[] = {
      {.item = 0, .pieceLength = ChoosePieceSize(size)},
      {.item = 10, .pieceLength = 8388608},
  };
  ChooseFile(file);
  ASSERT_EQ(ContentPath(), QString::fromStdString(file));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    const std::string output = dir_.Path("piece-" + std::to_string(c.item) + ".torrent");
    ChooseOutput(output);
    Control<QComboBox>("pieceSizeCombo")->setCurrentIndex(c.item);
    EXPECT_EQ(RunJob(), kSuccess);
    EXPECT_EQ(Bar(), 100);
    EXPECT_EQ(Status(), QString());

    const QJsonObject torrent = ReadWithLibtorrent(output, dir_.Path());
    EXPECT_EQ(torrent[u"name"].toString(), QStringLiteral("data.bin"));
    EXPECT_EQ(torrent[u"pieceLength"].toInt(), c.pieceLength);
    EXPECT_TRUE(torrent[u"piecesMatch"].toBool());
    EXPECT_EQ(torrent[u"files"].toArray(), QJsonArray({QJsonArray({QStringLiteral("data.bin"), static_cast<qint64>(size)})}));
    EXPECT_EQ(torrent[u"trackers"].toArray(), QJsonArray());
    EXPECT_FALSE(torrent[u"private"].toBool());
  }
}

TEST_F(CreatorWindowTest, ContentChooserTakesOnlyUsablePaths) {
  const std::string file = dir_.WriteFile("a.txt", "abc");
  const std::string other = dir_.WriteFile("b.txt", "de");
  const std::string empty = dir_.WriteFile("empty.txt", "");
  const std::string folder = dir_.MakeFolder("folder");

  ChooseFile(file);
  EXPECT_EQ(ContentPath(), QString::fromStdString(file));
  EXPECT_EQ(LastChooserText(), QStringLiteral("Все файлы (*)"));
  for (const std::string& refused : {empty, folder, dir_.Path("missing"), std::string()}) {
    ChooseFile(refused);
    EXPECT_EQ(ContentPath(), QString::fromStdString(file)) << refused;
  }
  ChooseFile(other);
  EXPECT_EQ(ContentPath(), QString::fromStdString(other));
  // A path longer than the field shows its beginning, as in the output field.
  const std::string deep = dir_.WriteFile(std::string(100, 'd') + "/deep.bin", "x");
  ChooseFile(deep);
  EXPECT_EQ(Control<QLineEdit>("contentPathEdit")->cursorPosition(), 0);
  ChooseOutput(dir_.Path(std::string(100, 'o')));
  EXPECT_EQ(Control<QLineEdit>("torrentPathEdit")->cursorPosition(), 0);
  ChooseFile(other);

  Click("folderOption");
  EXPECT_EQ(ContentPath(), QString()) << "an option click empties the content path";
  EXPECT_FALSE(Control<QRadioButton>("fileOption")->isChecked());
  for (const std::string& chosen : {folder, folder + "/"}) {
    ChooseFolder(chosen);
    EXPECT_EQ(ContentPath(), QString::fromStdString(folder + "/"));
  }
  EXPECT_EQ(LastChooserText(), QStringLiteral("Укажите путь к папке с файлами торрента."));
  for (const std::string& refused : {file, dir_.Path("missing"), std::string()}) {
    ChooseFolder(refused);
    EXPECT_EQ(ContentPath(), QString::fromStdString(folder + "/")) << refused;
  }
  EXPECT_TRUE(dialogs_.messages().empty()) << "refused paths are refused without a word";

  Click("folderOption");
  EXPECT_EQ(ContentPath(), QString()) << "the option already selected empties it too";
  ChooseFolder(folder);
  Click("fileOption");
  EXPECT_EQ(ContentPath(), QString());
}

TEST_F(CreatorWindowTest, OutputChooserAddsTheExtensionOnlyWhereTheNameHasNone) {
  const std::string folder = dir_.MakeFolder("my.folder");
  const struct {
    std::string chosen;
    int filterIndex;
    std::string kept;
  } cases[] = {
      {.chosen = folder + "/name", .filterIndex = 0, .kept = folder + "/name.torrent"},
      {.chosen = folder + "/name.dat", .filterIndex = 0, .kept = folder + "/name.dat"},
      {.chosen = folder + "/name.torrent", .filterIndex = 0, .kept = folder + "/name.torrent"},
      {.chosen = folder + "/name.", .filterIndex = 0, .kept = folder + "/name..torrent"},
      {.chosen = folder + "/.hidden", .filterIndex = 0, .kept = folder + "/.hidden"},
      {.chosen = folder + "/name", .filterIndex = 1, .kept = folder + "/name"},
      {.chosen = folder + "/name.", .filterIndex = 1, .kept = folder + "/name."},
  };
  for (const auto& c : cases) {
    ChooseOutput(c.chosen, c.filterIndex);
    EXPECT_EQ(TorrentPath(), QString::fromStdString(c.kept)) << c.chosen << " filter " << c.filterIndex;
  }
  EXPECT_EQ(LastChooserText(), QStringLiteral("Торрент-файлы (*.torrent);;Все файлы (*)"));
  ChooseOutput("");
  EXPECT_EQ(TorrentPath(), QString::fromStdString(folder + "/name.")) << "cancel changes nothing";
}

TEST_F(CreatorWindowTest, CreateNeedsBothPaths) {
  const std::string file = dir_.WriteFile("a.txt", "abc");
  const Box expected{kBoxTitle, QStringLiteral("Укажите путь к файлам."), Icon::Warning};
  Control<QProgressBar>("progressBar")->setValue(40);
  Click("createButton");
  EXPECT_EQ(Bar(), 0);

  ChooseFile(file);
  Click("createButton");

  Click("fileOption");
  ChooseOutput(dir_.Path("out"));
  Click("createButton");
  EXPECT_EQ(Messages(), std::vector<Box>(3, expected));
  EXPECT_FALSE(window_->HasJobThread());
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("out.torrent")));
}

TEST_F(CreatorWindowTest, JobFailuresAreReportedWithTheProgramTitle) {
  const std::string vanished = dir_.WriteFile("vanished.txt", "abc");
  const std::string present = dir_.WriteFile("present.txt", "abc");
  const std::string emptyFolder = dir_.MakeFolder("empty");
  const std::string unwritable = dir_.Path("no-such-folder/out.torrent");

  ChooseFile(vanished);
  ChooseOutput(dir_.Path("out"));
  std::filesystem::remove(vanished);
  EXPECT_EQ(RunJob(), (Box{kErrorTitle, QStringLiteral("Не найден добавляемый файл.\n") + QString::fromStdString(vanished),
                           Icon::Warning}));

  ChooseFile(present);
  ChooseOutput(unwritable);
  EXPECT_EQ(RunJob(), (Box{kErrorTitle, QStringLiteral("Не удалось создать torrent-файл.\n") + QString::fromStdString(unwritable),
                           Icon::Warning}));

  Click("folderOption");
  ChooseFolder(emptyFolder);
  ChooseOutput(dir_.Path("out"));
  EXPECT_EQ(RunJob(), (Box{kErrorTitle,
                           QStringLiteral("Выбранные файлы или папки пустые!\nВыберите другое место с файлами."),
                           Icon::Warning}));
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("out.torrent")));
}

TEST_F(CreatorWindowTest, ControlsDoNothingWhileAJobRunsAndWorkAgainAfterIt) {
  SlowReads reads;
  platform::ScopedFileIo slowly(reads);
  StartSlowJob(dir_.Path("out"));
  const QString content = ContentPath();
  ASSERT_TRUE(WaitUntil([&] { return Bar() > 0; })) << "the bar moves while the job runs";

  Click("folderOption");
  EXPECT_EQ(ContentPath(), content);
  Click("fileOption");
  Click("contentChooserButton");
  Click("torrentChooserButton");
  EXPECT_EQ(dialogs_.choosers().size(), 2u) << "no chooser opens during a job";
  Click("createButton");
  EXPECT_TRUE(dialogs_.messages().empty());
  EXPECT_TRUE(window_->HasJobThread());

  reads.slow = false;
  ASSERT_TRUE(WaitUntil([&] { return !window_->HasJobThread(); }));
  EXPECT_EQ(Messages(), std::vector<Box>{kSuccess}) << "one job, one outcome";
  EXPECT_EQ(Bar(), 100);

  Click("folderOption");
  EXPECT_EQ(ContentPath(), QString());
  ChooseOutput(dir_.Path("next"));
  EXPECT_EQ(TorrentPath(), QString::fromStdString(dir_.Path("next.torrent")));
}

TEST_F(CreatorWindowTest, AbortAnsweredNoLeavesTheJobRunning) {
  SlowReads reads;
  platform::ScopedFileIo slowly(reads);
  StartSlowJob(dir_.Path("out"));

  dialogs_.QueueAnswer(false);
  window_->close();
  const Box question{kBoxTitle, QStringLiteral("Торрент файл в процессе создания.\nПрервать?"),
                     Icon::Question};
  EXPECT_EQ(Shown(dialogs_.questions()), std::vector<Box>{question});
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(window_->HasJobThread());
  EXPECT_TRUE(dialogs_.messages().empty());

  reads.slow = false;
  ASSERT_TRUE(WaitUntil([&] { return !window_->HasJobThread(); }));
  EXPECT_EQ(Messages(), std::vector<Box>{kSuccess});
  EXPECT_TRUE(ReadWithLibtorrent(dir_.Path("out.torrent"), dir_.Path("папка с данными/ещё глубже"))[u"piecesMatch"].toBool());
}

class AbortTest : public CreatorWindowTest {
 protected:
  // Answers Yes to the question and checks what the abort leaves: no output file, an empty
  // status line, an empty bar, the abort message alone, and the window still open.
  void AbortAndExpectCleanEnd(const std::string& output) {
    dialogs_.QueueAnswer(true);
    window_->close();
    EXPECT_EQ(dialogs_.questions().size(), 1u);
    EXPECT_FALSE(window_->HasJobThread());
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ(Status(), QString());
    EXPECT_EQ(Bar(), 0);
    EXPECT_EQ(Messages(), std::vector<Box>{kAborted});
    EXPECT_TRUE(window_->isVisible());

    // Nothing of the stopped job shows up later, and a further close ends the program.
    WaitUntil([] { return false; }, 600ms);
    EXPECT_EQ(dialogs_.messages().size(), 1u);
    window_->close();
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(dialogs_.questions().size(), 1u);
  }
};

TEST_F(AbortTest, AbortWhileHashingStopsTheJobAndDeletesTheFile) {
  SlowReads reads;  // stays slow: the job must stop within one read, not by finishing
  platform::ScopedFileIo slowly(reads);
  StartSlowJob(dir_.Path("out"));
  AbortAndExpectCleanEnd(dir_.Path("out.torrent"));
}

TEST_F(AbortTest, AbortWhileTheFileListIsWrittenDeletesTheFileTheJobLeft) {
  for (int i = 0; i < 1500; ++i) {
    dir_.WriteFile("many/file-with-a-rather-long-name-so-that-the-list-fills-buffers-" +
                       std::to_string(i),
                   "x");
  }
  SlowWrites writes;
  platform::ScopedFileIo slowly(writes);
  Click("folderOption");
  ChooseFolder(dir_.Path("many"));
  ChooseOutput(dir_.Path("out"));
  Click("createButton");
  ASSERT_TRUE(WaitUntil([&] { return Status() == QStringLiteral("Сбор информации о файлах."); }));
  AbortAndExpectCleanEnd(dir_.Path("out.torrent"));
}

// A quit asked for while the program is stopping a job ends every event loop at once. The wait
// for the job must still deliver the progress change the worker is blocked on, or neither
// thread goes on.
TEST_F(AbortTest, AbortWaitDeliversProgressWhileTheApplicationQuits) {
  SlowReads reads;
  platform::ScopedFileIo slowly(reads);
  StartSlowJob(dir_.Path("out"));
  // Without events taken, the worker soon waits on its next change of the bar.
  std::this_thread::sleep_for(300ms);
  QCoreApplication::exit(0);
  AbortAndExpectCleanEnd(dir_.Path("out.torrent"));
  // A main loop run to its end clears the quit for the tests that follow.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

TEST_F(CreatorWindowTest, ClosingWithoutAJobClosesAtOnce) {
  window_->close();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_TRUE(dialogs_.questions().empty());
}

TEST_F(CreatorWindowTest, DestroyingTheWindowDuringAJobStopsItAndRemovesItsFile) {
  SlowReads reads;
  platform::ScopedFileIo slowly(reads);
  StartSlowJob(dir_.Path("out"));
  window_.reset();
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("out.torrent")));
  EXPECT_TRUE(dialogs_.messages().empty());
}

}  // namespace
}  // namespace seedcraft
