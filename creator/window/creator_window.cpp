#include "creator/window/creator_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <system_error>

#include "core/platform/files.h"
#include "creator/window/creator_inputs.h"
#include "creator/window/report_create_error.h"
#include "gui/dialogs.h"
#include "gui/edit_text.h"

namespace seedcraft {
namespace {

using namespace std::chrono_literals;

constexpr char kProgramName[] = "Seedcraft 2.0";
constexpr auto kEndCheckPeriod = 400ms;
constexpr auto kAbortPollPeriod = 10ms;

// The caption's first letter is a Latin C; the boxes' titles start with a Cyrillic one.
const QString kWindowCaption = QStringLiteral("Cоздание торрента.");
const QString kBoxTitle = QStringLiteral("Создание торрента.");

template <typename Widget, typename... Args>
Widget* Place(QWidget* window, const char* role, QRect geometry, Args&&... args) {
  auto* widget = new Widget(std::forward<Args>(args)..., window);
  widget->setObjectName(QString::fromLatin1(role));
  widget->setGeometry(geometry);
  return widget;
}

QLabel* PlaceLabel(QWidget* window, const char* role, QRect geometry, const QString& text) {
  auto* label = Place<QLabel>(window, role, geometry, text);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  return label;
}

}  // namespace

CreatorWindow::CreatorWindow(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dialogs_(dialogs) {
  setWindowTitle(kWindowCaption);
  setFixedSize(384, 374);
  CreateControls();

  endCheckTimer_.setInterval(kEndCheckPeriod);
  connect(&endCheckTimer_, &QTimer::timeout, this, &CreatorWindow::CheckJobEnd);

  connect(contentKind_, &QButtonGroup::buttonClicked, this, &CreatorWindow::OnOptionClicked);
  connect(contentChooserButton_, &QPushButton::clicked, this, &CreatorWindow::ChooseContent);
  connect(torrentChooserButton_, &QPushButton::clicked, this, &CreatorWindow::ChooseTorrentPath);
  connect(createButton_, &QPushButton::clicked, this, &CreatorWindow::StartJob);

  fileOption_->setFocus();
}

CreatorWindow::~CreatorWindow() {
  if (!HasJobThread()) {
    return;
  }
  // The window is going away with a job still running: stop it. Its progress calls wait for
  // this thread, so deliver them until it has ended.
  job_.abortFlag.store(1);
  while (!jobFinished_.load(std::memory_order_acquire)) {
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    std::this_thread::sleep_for(1ms);
  }
  ForgetJobThread();
  if (job_.done != 1) {
    DeletePartialOutput();
  }
}

void CreatorWindow::CreateControls() {
  PlaceLabel(this, "contentPathLabel", {10, 10, 200, 15}, QStringLiteral("Путь к файлам:"));
  fileOption_ = Place<QRadioButton>(this, "fileOption", {220, 10, 65, 15}, QStringLiteral("Файл"));
  folderOption_ =
      Place<QRadioButton>(this, "folderOption", {295, 10, 75, 15}, QStringLiteral("Папка"));
  contentKind_ = new QButtonGroup(this);
  contentKind_->setObjectName(QStringLiteral("contentKindGroup"));
  contentKind_->setExclusive(true);
  contentKind_->addButton(fileOption_);
  contentKind_->addButton(folderOption_);
  fileOption_->setChecked(true);

  contentPathEdit_ = Place<QLineEdit>(this, "contentPathEdit", {10, 30, 335, 20});
  contentPathEdit_->setReadOnly(true);
  contentChooserButton_ =
      Place<QPushButton>(this, "contentChooserButton", {350, 30, 30, 20}, QStringLiteral("..."));

  PlaceLabel(this, "torrentPathLabel", {10, 65, 335, 15}, QStringLiteral("Торрент файл:"));
  torrentPathEdit_ = Place<QLineEdit>(this, "torrentPathEdit", {10, 85, 335, 20});
  torrentPathEdit_->setReadOnly(true);
  torrentChooserButton_ =
      Place<QPushButton>(this, "torrentChooserButton", {350, 85, 30, 20}, QStringLiteral("..."));

  // Only a frame: the controls drawn inside it stay children of the window.
  Place<QGroupBox>(this, "propertiesGroup", {15, 120, 355, 205},
                   QStringLiteral("Свойства торрента"));

  PlaceLabel(this, "trackersLabel", {25, 140, 335, 15}, QStringLiteral("Трекеры:"));
  trackersEdit_ = Place<QPlainTextEdit>(this, "trackersEdit", {25, 160, 335, 74});
  trackersEdit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  trackersEdit_->setTabChangesFocus(true);
  trackersEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  trackersEdit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  PlaceLabel(this, "commentLabel", {25, 245, 330, 15}, QStringLiteral("Комментарий:"));
  commentEdit_ = Place<QLineEdit>(this, "commentEdit", {25, 265, 335, 20});

  PlaceLabel(this, "pieceSizeLabel", {165, 300, 110, 15}, QStringLiteral("Размер частей:"))
      ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  privateCheck_ = Place<QCheckBox>(this, "privateCheck", {25, 300, 120, 15},
                                   QStringLiteral("Частный торрент"));
  pieceSizeCombo_ = Place<QComboBox>(this, "pieceSizeCombo", {280, 295, 80, 22});
  for (const std::string_view item : kPieceSizeItems) {
    pieceSizeCombo_->addItem(QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size())));
  }
  pieceSizeCombo_->setCurrentIndex(0);
  // The list drops down far enough to show every size at once.
  pieceSizeCombo_->setMaxVisibleItems(pieceSizeCombo_->count());

  progressBar_ = Place<QProgressBar>(this, "progressBar", {15, 350, 265, 15});
  progressBar_->setRange(0, 100);
  progressBar_->setValue(0);
  progressBar_->setTextVisible(false);
  createButton_ =
      Place<QPushButton>(this, "createButton", {295, 340, 75, 25}, QStringLiteral("Создать"));
  statusLabel_ = PlaceLabel(this, "statusLabel", {15, 335, 265, 15}, QString());
}

void CreatorWindow::OnOptionClicked() {
  if (HasJobThread()) {
    return;
  }
  contentPathEdit_->clear();
}

void CreatorWindow::ChooseContent() {
  if (HasJobThread()) {
    return;
  }
  if (folderOption_->isChecked()) {
    QString folder = dialogs_.ChooseFolder(
        this, QStringLiteral("Укажите путь к папке с файлами торрента."));
    if (folder.isEmpty()) {
      return;
    }
    folder = QDir::toNativeSeparators(folder);
    if (!folder.endsWith(QDir::separator())) {
      folder += QDir::separator();
    }
    if (platform::QueryFileSize(folder.toStdString()) == platform::kPathIsFolder) {
      SetEditText(contentPathEdit_, folder);
    }
    return;
  }
  const QString file = QDir::toNativeSeparators(
      dialogs_.ChooseFileToOpen(this, QStringLiteral("Все файлы (*)")).path);
  // A missing path, a folder and an empty file are all refused without a word.
  if (!file.isEmpty() && platform::QueryFileSize(file.toStdString()) > 0) {
    SetEditText(contentPathEdit_, file);
  }
}

void CreatorWindow::ChooseTorrentPath() {
  if (HasJobThread()) {
    return;
  }
  const Dialogs::FileChoice choice = dialogs_.ChooseFileToSave(
      this, QStringLiteral("Торрент-файлы (*.torrent);;Все файлы (*)"));
  if (choice.path.isEmpty()) {
    return;
  }
  const std::string path = ApplyTorrentExtension(
      QDir::toNativeSeparators(choice.path).toStdString(), choice.filterIndex == 0);
  SetEditText(torrentPathEdit_, QString::fromStdString(path));
}

void CreatorWindow::StartJob() {
  if (HasJobThread()) {
    return;
  }
  progressBar_->setValue(0);
  ResetCreationJob(job_);
  job_.contentPath = contentPathEdit_->text().toStdString();
  job_.torrentPath = torrentPathEdit_->text().toStdString();
  if (job_.contentPath.empty() || job_.torrentPath.empty()) {
    dialogs_.ShowMessage(this, kBoxTitle, QStringLiteral("Укажите путь к файлам."),
                         Dialogs::Icon::Warning);
    return;
  }
  if (!SplitTrackerText(trackersEdit_->toPlainText().toStdString(), job_.announceList)) {
    dialogs_.ShowMessage(this, kBoxTitle, QStringLiteral("Ошибка выделения памяти!"),
                         Dialogs::Icon::Error);
  }
  job_.createdBy = kProgramName;
  job_.comment = commentEdit_->text().toStdString();
  job_.isFolder = folderOption_->isChecked() ? 1 : 0;
  job_.pieceLength = PieceLengthForItem(pieceSizeCombo_->currentIndex());
  job_.progress = [this](const std::string& text, float percent) { ShowProgress(text, percent); };
  job_.isPrivate = privateCheck_->isChecked() ? 1 : 0;

  jobFinished_.store(false);
  try {
    jobThread_ = std::thread([this] {
      RunCreationJob(job_);
      jobFinished_.store(true, std::memory_order_release);
    });
  } catch (const std::system_error&) {
    dialogs_.ShowMessage(this, kBoxTitle, QStringLiteral("Ошибка при создании потока."),
                         Dialogs::Icon::Warning);
    return;
  }
  endCheckTimer_.start();
}

void CreatorWindow::CheckJobEnd() {
  if (!HasJobThread() || askingAbort_ || !jobFinished_.load(std::memory_order_acquire)) {
    return;
  }
  endCheckTimer_.stop();
  ForgetJobThread();
  if (job_.done == 1 && job_.error == 0) {
    dialogs_.ShowMessage(this, kBoxTitle, QStringLiteral("Торрент-файл успешно создан."),
                         Dialogs::Icon::Information);
    return;
  }
  ReportCreateError(dialogs_, this, job_.error, job_.errorFile, kProgramName);
}

void CreatorWindow::closeEvent(QCloseEvent* event) {
  if (askingAbort_) {
    event->ignore();
    return;
  }
  if (HasJobThread() && !jobFinished_.load(std::memory_order_acquire)) {
    AskAndAbort();
    event->ignore();
    return;
  }
  // A job that ended but whose end has not been checked yet goes without its outcome message.
  if (HasJobThread()) {
    endCheckTimer_.stop();
    ForgetJobThread();
  }
  event->accept();
}

void CreatorWindow::AskAndAbort() {
  askingAbort_ = true;
  if (!dialogs_.AskYesNo(this, kBoxTitle,
                         QStringLiteral("Торрент файл в процессе создания.\nПрервать?"))) {
    askingAbort_ = false;
    return;
  }
  job_.abortFlag.store(1);
  endCheckTimer_.stop();
  WaitForJobThreadWithEvents();
  ForgetJobThread();
  DeletePartialOutput();
  statusLabel_->clear();
  progressBar_->setValue(0);
  dialogs_.ShowMessage(
      this, kBoxTitle,
      QStringLiteral("Торрент файл не был создан - прервано по запросу пользователя."),
      Dialogs::Icon::Warning);
  askingAbort_ = false;
}

void CreatorWindow::ShowProgress(const std::string& text, float percent) {
  const ProgressFilter::Change change = progressFilter_.Update(text, percent);
  if (!change.statusText && !change.barPosition) {
    return;
  }
  QMetaObject::invokeMethod(
      this,
      [this, change] {
        if (change.statusText) {
          statusLabel_->setText(QString::fromStdString(*change.statusText));
        }
        if (change.barPosition) {
          progressBar_->setValue(*change.barPosition);
        }
      },
      Qt::BlockingQueuedConnection);
}

void CreatorWindow::WaitForJobThreadWithEvents() {
  // The worker's progress calls wait for this thread, so the wait takes events rather than
  // blocking. Control events are ignored meanwhile (the job thread is still set) and so is a
  // second close (askingAbort_). Events are taken by hand, not by a nested event loop: while the
  // application quits such a loop returns at once, and the join after it would then wait on a
  // worker that waits on this thread.
  QTimer wakeUp;  // its ticks end each wait for events, so the flag is seen soon after it is set
  wakeUp.start(kAbortPollPeriod);
  while (!jobFinished_.load(std::memory_order_acquire)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

void CreatorWindow::ForgetJobThread() { jobThread_.join(); }

void CreatorWindow::DeletePartialOutput() {
  // Only a job that was stopped (or finished) leaves a file of its own there; one that failed
  // before creating its output leaves whatever file was at the path before, and that is kept.
  if (job_.error == 0 && platform::QueryFileSize(job_.torrentPath) >= 0) {
    platform::RemoveFile(job_.torrentPath);
  }
}

}  // namespace seedcraft
