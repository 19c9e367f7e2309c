/*
 * Builds the editor's window from its layout and joins it to the presenter. Button clicks and
 * dropped files go to the presenter, which reads and changes the controls through integer
 * identifiers that index controls_. Text crosses that border as UTF-8 and is a QString on the Qt
 * side. CreateControls has to run before a control is looked up, and file drags over the window or
 * its child controls all end in HandleFileDrag.
 */
#include "editor/qt/editor_window.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <cstddef>
#include <utility>
#include <vector>

#include "editor/editor_layout.h"
#include "editor/qt/file_list_model.h"
#include "editor/qt/file_list_view.h"
#include "editor/qt/label_tip_delegate.h"
#include "editor/qt/tracker_box.h"
#include "gui/qt/control_builder.h"
#include "gui/qt/dropped_paths.h"
#include "gui/qt/edit_text.h"

namespace seedcraft {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

EditorWindow::EditorWindow(DialogService& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      presenter_(*this, dialogs) {
  setObjectName(QStringLiteral("editorWindow"));
  CreateControls();
  setAcceptDrops(true);
  connect(Button(editor_layout::kBrowseButton), &QPushButton::clicked, this,
          [this] { presenter_.Browse(); });
  connect(Button(editor_layout::kSaveButton), &QPushButton::clicked, this,
          [this] { presenter_.Save(); });
  Button(editor_layout::kBrowseButton)->setFocus();
}

EditorWindow::~EditorWindow() = default;

// The controls are created in the order the focus moves through them with Tab.
void EditorWindow::CreateControls() {
  // The callback makes the two controls that have classes of their own here and gives null for the
  // other kinds. The casts give each return the same type, which a lambda without a declared
  // return type needs.
  controls_ = BuildWindow(*this, editor_layout::kWindow, [this](const ControlLayout& control) {
    switch (control.kind) {
      case ControlKind::RichEdit:
        return static_cast<QWidget*>(new TrackerBox(this));
      case ControlKind::ListView:
        return static_cast<QWidget*>(CreateFileList());
      default:
        return static_cast<QWidget*>(nullptr);
    }
  });
  // The search is recursive, so it also reaches widgets inside the controls, such as a table's
  // viewport. A widget added after this loop gets no filter.
  for (QWidget* control : findChildren<QWidget*>()) {
    control->installEventFilter(this);
  }
}

// An identifier outside the vector throws std::out_of_range; a negative one does too, as -1 turns
// into the largest size_t.
QWidget* EditorWindow::Control(int id) const { return controls_.at(static_cast<std::size_t>(id)); }

QPushButton* EditorWindow::Button(int id) const { return qobject_cast<QPushButton*>(Control(id)); }

FileListView* EditorWindow::CreateFileList() {
  fileListModel_ = new FileListModel(this);
  auto* list = new FileListView(this);
  // The view owns neither its model nor its delegate, so both are given parents that delete them.
  // The model also has to be set before the columns are sized below, because the header has no
  // sections until then.
  list->setModel(fileListModel_);
  list->setItemDelegate(new LabelTipDelegate(list));
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the list for the next control instead of stepping through the cells.
  list->setTabKeyNavigation(false);
  list->setWordWrap(false);
  list->setCornerButtonEnabled(false);
  list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  list->setShowGrid(true);
  list->setStyleSheet(QStringLiteral("QTableView { gridline-color: palette(button); }"));
  QHeaderView* rows = list->verticalHeader();
  rows->hide();
  // Fixed row heights keep a list of many thousand files quick: nothing is measured per row.
  rows->setSectionResizeMode(QHeaderView::Fixed);
  // The minimum goes first, since the header raises a smaller default size to it. A font 16 pixels
  // high then gives rows of 20.
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(fontMetrics().height() + 4);
  QHeaderView* columns = list->horizontalHeader();
  columns->setSectionsClickable(false);
  columns->setHighlightSections(false);
  columns->setStretchLastSection(false);
  columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  columns->resizeSection(FileListModel::PathColumn, editor_layout::kFileColumns[0].width);
  columns->resizeSection(FileListModel::SizeColumn, editor_layout::kFileColumns[1].width);
  return list;
}

void EditorWindow::SetControlText(int id, const std::string& text) {
  // The tracker box is no QLineEdit, so the cast in the other branch would give null for it; any
  // other identifier passed here must name a line edit.
  if (id == editor_layout::kTrackersBox) {
    static_cast<TrackerBox*>(Control(id))->SetText(FromUtf8(text));
  } else {
    SetEditText(qobject_cast<QLineEdit*>(Control(id)), FromUtf8(text));
  }
}

std::string EditorWindow::ControlText(int id) const {
  if (id == editor_layout::kTrackersBox) {
    return static_cast<const TrackerBox*>(Control(id))->Text().toStdString();
  }
  return qobject_cast<const QLineEdit*>(Control(id))->text().toStdString();
}

void EditorWindow::SetEnabled(int id, bool enabled) { Control(id)->setEnabled(enabled); }

void EditorWindow::SetChecked(int id, bool checked) {
  qobject_cast<QCheckBox*>(Control(id))->setChecked(checked);
}

bool EditorWindow::IsChecked(int id) const {
  return qobject_cast<const QCheckBox*>(Control(id))->isChecked();
}

void EditorWindow::ShowFiles(std::vector<FileRow> rows) {
  fileListModel_->SetRows(std::move(rows));
}

bool EditorWindow::HandleFileDrag(QEvent* event) {
  // The qualified name picks the free function; unqualified, it would find this member again.
  return seedcraft::HandleFileDrag(
      event, [this](const auto& paths) { return presenter_.AcceptsDrop(paths); },
      [this](const auto& paths) { presenter_.Drop(paths); });
}

void EditorWindow::dragEnterEvent(QDragEnterEvent* event) { HandleFileDrag(event); }

void EditorWindow::dragMoveEvent(QDragMoveEvent* event) { HandleFileDrag(event); }

void EditorWindow::dropEvent(QDropEvent* event) { HandleFileDrag(event); }

// The edit fields take dragged text, and would take a dragged file's name as text too.
bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
  // True keeps the event from the control under the pointer; whatever is not a file drag goes on
  // to it.
  return HandleFileDrag(event) || QWidget::eventFilter(watched, event);
}

}  // namespace seedcraft
