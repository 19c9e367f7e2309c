#include "creator/qt/creator_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "creator/creator_inputs.h"
#include "creator/creator_layout.h"
#include "gui/qt/control_builder.h"
#include "gui/qt/dropped_paths.h"
#include "gui/qt/edit_text.h"

namespace seedcraft {
namespace {

using namespace creator_layout;

QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

CreatorWindow::CreatorWindow(DialogService& dialogs, UiLoop& loop, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setAcceptDrops(true);
  CreateControls();
  presenter_ = std::make_unique<CreatorPresenter>(*this, dialogs, loop);

  connect(Option(kFileOption)->group(), &QButtonGroup::buttonClicked, this,
          [this] { presenter_->OnOptionClicked(); });
  connect(Button(kContentChooser), &QPushButton::clicked, this,
          [this] { presenter_->OnChooseContent(); });
  connect(Button(kTorrentChooser), &QPushButton::clicked, this,
          [this] { presenter_->OnChooseOutput(); });
  connect(Button(kCreateButton), &QPushButton::clicked, this, [this] { presenter_->OnCreate(); });

  Option(kFileOption)->setFocus();
}

// While the controls are still there: stopping a running job shows its progress in them and
// takes events, which the presenter then ignores.
CreatorWindow::~CreatorWindow() { presenter_->Shutdown(); }

void CreatorWindow::CreateControls() {
  controls_ = BuildWindow(*this, kWindow);
  for (const ControlLayout& control : kControls) {
    if (control.tabStop) {
      tabStops_.push_back(Control(control.id));
    }
  }
  Option(kFileOption)->setChecked(true);
  QComboBox* pieceSize = PieceSizeCombo();
  for (const std::string_view item : kPieceSizeItems) {
    pieceSize->addItem(Text(item));
  }
  pieceSize->setCurrentIndex(0);
  // The list drops down far enough to show every size at once.
  pieceSize->setMaxVisibleItems(pieceSize->count());

  // A file dropped on a text box is meant for the window, not typed into the box as its address.
  for (QWidget* textBox : {Control(kTrackersEdit), Trackers()->viewport(), Control(kCommentEdit)}) {
    textBox->installEventFilter(this);
  }
}

QWidget* CreatorWindow::Control(int id) const { return controls_.at(static_cast<std::size_t>(id)); }

QLineEdit* CreatorWindow::Edit(int id) const { return static_cast<QLineEdit*>(Control(id)); }

QRadioButton* CreatorWindow::Option(int id) const {
  return static_cast<QRadioButton*>(Control(id));
}

QPushButton* CreatorWindow::Button(int id) const { return static_cast<QPushButton*>(Control(id)); }

QPlainTextEdit* CreatorWindow::Trackers() const {
  return static_cast<QPlainTextEdit*>(Control(kTrackersEdit));
}

QComboBox* CreatorWindow::PieceSizeCombo() const {
  return static_cast<QComboBox*>(Control(kPieceSizeCombo));
}

CreatorView::ContentKind CreatorWindow::SelectedContentKind() const {
  return Option(kFolderOption)->isChecked() ? ContentKind::Folder : ContentKind::File;
}

void CreatorWindow::SelectContentKind(ContentKind kind) {
  Option(kind == ContentKind::Folder ? kFolderOption : kFileOption)->setChecked(true);
}

std::string CreatorWindow::ContentPath() const { return Edit(kContentPathEdit)->text().toStdString(); }

void CreatorWindow::SetContentPath(const std::string& path) {
  SetEditText(Edit(kContentPathEdit), QString::fromStdString(path));
}

std::string CreatorWindow::TorrentPath() const { return Edit(kTorrentPathEdit)->text().toStdString(); }

void CreatorWindow::SetTorrentPath(const std::string& path) {
  SetEditText(Edit(kTorrentPathEdit), QString::fromStdString(path));
}

std::string CreatorWindow::TrackerText() const {
  return Trackers()->toPlainText().toStdString();
}

std::string CreatorWindow::Comment() const { return Edit(kCommentEdit)->text().toStdString(); }

bool CreatorWindow::IsPrivateChecked() const { return static_cast<QCheckBox*>(Control(kPrivateCheck))->isChecked(); }

int CreatorWindow::PieceSizeIndex() const { return PieceSizeCombo()->currentIndex(); }

void CreatorWindow::SetStatusText(const std::string& text) {
  static_cast<QLabel*>(Control(kStatusLabel))->setText(QString::fromStdString(text));
}

void CreatorWindow::SetProgress(int position) { static_cast<QProgressBar*>(Control(kProgressBar))->setValue(position); }

void CreatorWindow::closeEvent(QCloseEvent* event) {
  if (presenter_->OnClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

bool CreatorWindow::HandleFileDrag(QEvent* event) {
  return seedcraft::HandleFileDrag(
      event, [this](const auto& paths) { return presenter_->AcceptsDrop(paths); },
      [this](const auto& paths) { presenter_->OnDrop(paths); });
}

void CreatorWindow::dragEnterEvent(QDragEnterEvent* event) { HandleFileDrag(event); }

void CreatorWindow::dragMoveEvent(QDragMoveEvent* event) { HandleFileDrag(event); }

void CreatorWindow::dropEvent(QDropEvent* event) { HandleFileDrag(event); }

// The text boxes take dragged text, and would take a dragged file's name as text too.
bool CreatorWindow::eventFilter(QObject* watched, QEvent* event) {
  return HandleFileDrag(event) || QWidget::eventFilter(watched, event);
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
