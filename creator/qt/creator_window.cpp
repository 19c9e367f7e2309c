/*
 * Turns Qt signals and events into presenter calls and the presenter's view calls into widget
 * changes. The constructor builds the widgets first, then the presenter that works on them, then
 * the connections. View methods find a widget by its layout id and cast it to the kind they need.
 * Drags over the window and over its text boxes end in one handler, and Tab follows the window's
 * own list of stops instead of Qt's chain.
 */
#include "creator/qt/creator_window.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "creator/creator_inputs.h"
#include "creator/creator_layout.h"
#include "gui/qt/control_builder.h"
#include "gui/qt/dropped_paths.h"
#include "gui/qt/edit_text.h"

namespace seedcraft {
namespace {

using namespace creator_layout;

// Passes the view's length along, since a string_view need not end in a null character.
QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

CreatorWindow::CreatorWindow(DialogService& dialogs, UiLoop& loop, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setAcceptDrops(true);
  CreateControls();
  // The presenter receives this window as its view, so the controls must exist by now. The
  // handlers below use presenter_ only when a click arrives.
  presenter_ = std::make_unique<CreatorPresenter>(*this, dialogs, loop);

  // Both options share one button group, so this single connection reports a click on either of
  // them.
  connect(ControlAs<QAbstractButton>(kFileOption)->group(), &QButtonGroup::buttonClicked, this,
          [this] { presenter_->OnOptionClicked(); });
  connect(ControlAs<QPushButton>(kContentChooser), &QPushButton::clicked, this,
          [this] { presenter_->OnChooseContent(); });
  connect(ControlAs<QPushButton>(kTorrentChooser), &QPushButton::clicked, this,
          [this] { presenter_->OnChooseOutput(); });
  connect(ControlAs<QPushButton>(kCreateButton), &QPushButton::clicked, this,
          [this] { presenter_->OnCreate(); });

  Control(kFileOption)->setFocus();
}

// While the controls are still there: stopping a running job shows its progress in them and
// takes events, which the presenter then ignores.
CreatorWindow::~CreatorWindow() { presenter_->Shutdown(); }

void CreatorWindow::CreateControls() {
  controls_ = BuildWindow(*this, kWindow);
  // The order of kControls becomes the Tab order, so moving an entry in the layout also moves its
  // stop.
  for (const ControlLayout& control : kControls) {
    if (control.tabStop) {
      tabStops_.push_back(Control(control.id));
    }
  }
  ControlAs<QAbstractButton>(kFileOption)->setChecked(true);
  auto* pieceSize = ControlAs<QComboBox>(kPieceSizeCombo);
  for (const std::string_view item : kPieceSizeItems) {
    pieceSize->addItem(Text(item));
  }
  pieceSize->setCurrentIndex(0);
  // The list drops down far enough to show every size at once.
  pieceSize->setMaxVisibleItems(pieceSize->count());

  // A file dropped on a text box is meant for the window, not typed into the box as its address.
  for (QWidget* textBox :
       {Control(kTrackersEdit), ControlAs<QPlainTextEdit>(kTrackersEdit)->viewport(),
        Control(kCommentEdit)}) {
    textBox->installEventFilter(this);
  }
}

// at() throws for an id outside the table, and a negative id turns into a huge index and throws
// too.
QWidget* CreatorWindow::Control(int id) const { return controls_.at(static_cast<std::size_t>(id)); }

template <typename Widget>
Widget* CreatorWindow::ControlAs(int id) const {
  // Gives null when the control is of another class, which ControlText and SetControlText use to
  // tell the kinds apart. The other callers use the result unchecked, so their id must name a
  // control of the right kind.
  return qobject_cast<Widget*>(Control(id));
}

std::string CreatorWindow::ControlText(int id) const {
  if (const auto* edit = ControlAs<QLineEdit>(id)) {
    return edit->text().toStdString();
  }
  if (const auto* box = ControlAs<QPlainTextEdit>(id)) {
    return box->toPlainText().toStdString();
  }
  // What is neither a line edit nor a plain text box must be a label here.
  return ControlAs<QLabel>(id)->text().toStdString();
}

void CreatorWindow::SetControlText(int id, const std::string& text) {
  const QString shown = QString::fromStdString(text);
  if (auto* edit = ControlAs<QLineEdit>(id)) {
    SetEditText(edit, shown);
  } else if (auto* box = ControlAs<QPlainTextEdit>(id)) {
    box->setPlainText(shown);
  } else {
    ControlAs<QLabel>(id)->setText(shown);
  }
}

bool CreatorWindow::IsChecked(int id) const { return ControlAs<QAbstractButton>(id)->isChecked(); }

// setChecked does not emit buttonClicked, so selecting an option from code does not call
// OnOptionClicked.
void CreatorWindow::SelectOption(int id) { ControlAs<QAbstractButton>(id)->setChecked(true); }

int CreatorWindow::SelectedItem(int id) const { return ControlAs<QComboBox>(id)->currentIndex(); }

void CreatorWindow::SetProgress(int id, int position) {
  ControlAs<QProgressBar>(id)->setValue(position);
}

void CreatorWindow::closeEvent(QCloseEvent* event) {
  // The presenter decides whether the window may close; an ignored event leaves it open.
  if (presenter_->OnClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

bool CreatorWindow::HandleFileDrag(QEvent* event) {
  // The qualified name reaches the shared function, which this member would otherwise hide. Its
  // result tells eventFilter whether to keep the event from the text box.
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
  // With the focus on no listed stop, or on nothing, Qt's own order applies.
  if (current == tabStops_.end()) {
    return QWidget::focusNextPrevChild(next);
  }
  const auto count = static_cast<std::ptrdiff_t>(tabStops_.size());
  const std::ptrdiff_t from = current - tabStops_.begin();
  // Tries each stop once, wrapping round. With 5 stops and the focus on stop 0, Shift+Tab first
  // tries (0 + 5 - 1) % 5 = 4, the last one. The final step comes back to the current stop, so the
  // focus stays there when no other stop is enabled and visible.
  for (std::ptrdiff_t step = 1; step <= count; ++step) {
    QWidget* candidate =
        tabStops_[static_cast<std::size_t>((from + (next ? step : count - step)) % count)];
    if (candidate->isEnabled() && candidate->isVisible()) {
      candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return false;
}

}  // namespace seedcraft
