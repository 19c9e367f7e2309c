#include "creator/qt/creator_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "creator/creator_inputs.h"
#include "creator/creator_messages.h"
#include "gui/qt/dropped_paths.h"
#include "gui/qt/edit_text.h"

namespace seedcraft {
namespace {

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

QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

CreatorWindow::CreatorWindow(DialogService& dialogs, UiLoop& loop, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(Text(creator_messages::kWindowCaption));
  setFixedSize(384, 374);
  setAcceptDrops(true);
  CreateControls();
  presenter_ = std::make_unique<CreatorPresenter>(*this, dialogs, loop);

  connect(contentKind_, &QButtonGroup::buttonClicked, this,
          [this] { presenter_->OnOptionClicked(); });
  connect(contentChooserButton_, &QPushButton::clicked, this,
          [this] { presenter_->OnChooseContent(); });
  connect(torrentChooserButton_, &QPushButton::clicked, this,
          [this] { presenter_->OnChooseOutput(); });
  connect(createButton_, &QPushButton::clicked, this, [this] { presenter_->OnCreate(); });

  fileOption_->setFocus();
}

// While the controls are still there: stopping a running job shows its progress in them and
// takes events, which the presenter then ignores.
CreatorWindow::~CreatorWindow() { presenter_->Shutdown(); }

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
    pieceSizeCombo_->addItem(Text(item));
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

  tabStops_ = {fileOption_,   folderOption_,  contentPathEdit_, contentChooserButton_,
               torrentPathEdit_, torrentChooserButton_, trackersEdit_, commentEdit_,
               privateCheck_, pieceSizeCombo_, createButton_};
  // A file dropped on a text box is meant for the window, not typed into the box as its address.
  for (QWidget* textBox : {static_cast<QWidget*>(trackersEdit_), trackersEdit_->viewport(),
                           static_cast<QWidget*>(commentEdit_)}) {
    textBox->installEventFilter(this);
  }
}

CreatorView::ContentKind CreatorWindow::SelectedContentKind() const {
  return folderOption_->isChecked() ? ContentKind::Folder : ContentKind::File;
}

void CreatorWindow::SelectContentKind(ContentKind kind) {
  (kind == ContentKind::Folder ? folderOption_ : fileOption_)->setChecked(true);
}

std::string CreatorWindow::ContentPath() const { return contentPathEdit_->text().toStdString(); }

void CreatorWindow::SetContentPath(const std::string& path) {
  SetEditText(contentPathEdit_, QString::fromStdString(path));
}

std::string CreatorWindow::TorrentPath() const { return torrentPathEdit_->text().toStdString(); }

void CreatorWindow::SetTorrentPath(const std::string& path) {
  SetEditText(torrentPathEdit_, QString::fromStdString(path));
}

std::string CreatorWindow::TrackerText() const {
  return trackersEdit_->toPlainText().toStdString();
}

std::string CreatorWindow::Comment() const { return commentEdit_->text().toStdString(); }

bool CreatorWindow::IsPrivateChecked() const { return privateCheck_->isChecked(); }

int CreatorWindow::PieceSizeIndex() const { return pieceSizeCombo_->currentIndex(); }

void CreatorWindow::SetStatusText(const std::string& text) {
  statusLabel_->setText(QString::fromStdString(text));
}

void CreatorWindow::SetProgress(int position) { progressBar_->setValue(position); }

void CreatorWindow::closeEvent(QCloseEvent* event) {
  if (presenter_->OnClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void CreatorWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedLocalPaths(event->mimeData()).empty()) {
    event->acceptProposedAction();
  }
}

void CreatorWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (!DroppedLocalPaths(event->mimeData()).empty()) {
    event->acceptProposedAction();
  }
}

void CreatorWindow::dropEvent(QDropEvent* event) {
  const std::vector<std::string> paths = DroppedLocalPaths(event->mimeData());
  if (paths.empty()) {
    return;
  }
  event->acceptProposedAction();
  presenter_->OnDrop(paths);
}

bool CreatorWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) &&
      !DroppedLocalPaths(static_cast<QDropEvent*>(event)->mimeData()).empty()) {
    // Ignored here, the drag goes on to the window.
    event->ignore();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool CreatorWindow::focusNextPrevChild(bool next) {
  // Qt's chain skips the option button that is not selected; both are tab stops here, and
  // reaching one with Tab does not select it.
  const auto current = std::find(tabStops_.begin(), tabStops_.end(), focusWidget());
  if (current == tabStops_.end()) {
    return QWidget::focusNextPrevChild(next);
  }
  const auto count = static_cast<std::ptrdiff_t>(tabStops_.size());
  const std::ptrdiff_t from = current - tabStops_.begin();
  for (std::ptrdiff_t step = 1; step <= count; ++step) {
    QWidget* candidate = tabStops_[static_cast<std::size_t>(
        (from + (next ? step : count - step)) % count)];
    if (candidate->isEnabled() && candidate->isVisible()) {
      candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return false;
}

}  // namespace seedcraft
