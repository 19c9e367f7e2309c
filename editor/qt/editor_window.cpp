#include "editor/qt/editor_window.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <array>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "editor/editor_layout.h"
#include "editor/qt/file_list_model.h"
#include "editor/qt/file_list_view.h"
#include "editor/qt/label_tip_delegate.h"
#include "editor/qt/tracker_box.h"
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
  setWindowTitle(QString::fromUtf8(editor_layout::kCaption));
  setFixedSize(editor_layout::kClientWidth, editor_layout::kClientHeight);
  CreateControls();
  setAcceptDrops(true);
  connect(browseButton_, &QPushButton::clicked, this, [this] { presenter_.Browse(); });
  connect(saveButton_, &QPushButton::clicked, this, [this] { presenter_.Save(); });
  browseButton_->setFocus();
}

EditorWindow::~EditorWindow() = default;

// The controls are created in the order the focus moves through them with Tab.
void EditorWindow::CreateControls() {
  std::array<QWidget*, editor_layout::kControlCount> controls{};
  for (const editor_layout::Control& layout : editor_layout::kControls) {
    const QString caption = QString::fromUtf8(layout.caption);
    QWidget* control = nullptr;
    switch (layout.kind) {
      case editor_layout::Kind::Label: {
        auto* label = new QLabel(caption, this);
        label->setAlignment((layout.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        control = label;
        break;
      }
      case editor_layout::Kind::Edit: {
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(layout.readOnly);
        // The fields show texts of any length from the file; a cut one would be saved cut.
        edit->setMaxLength(std::numeric_limits<int>::max());
        control = edit;
        break;
      }
      case editor_layout::Kind::Button: {
        auto* button = new QPushButton(caption, this);
        button->setAutoDefault(false);
        control = button;
        break;
      }
      case editor_layout::Kind::RichEdit:
        control = new TrackerBox(this);
        break;
      case editor_layout::Kind::GroupBox:
        // It only frames the controls below it; they stay children of the window.
        control = new QGroupBox(caption, this);
        break;
      case editor_layout::Kind::CheckBox:
        control = new QCheckBox(caption, this);
        break;
      case editor_layout::Kind::ListView:
        control = CreateFileList();
        break;
    }
    control->setObjectName(QLatin1String(layout.role));
    control->setGeometry(layout.rect.x, layout.rect.y, layout.rect.width, layout.rect.height);
    controls[static_cast<std::size_t>(layout.id)] = control;
  }
  const auto edit = [&controls](editor_layout::Id id) {
    return static_cast<QLineEdit*>(controls[static_cast<std::size_t>(id)]);
  };
  pathEdit_ = edit(editor_layout::kPathEdit);
  browseButton_ = static_cast<QPushButton*>(controls[editor_layout::kBrowseButton]);
  trackersBox_ = static_cast<TrackerBox*>(controls[editor_layout::kTrackersBox]);
  publisherEdit_ = edit(editor_layout::kPublisherEdit);
  publisherUrlEdit_ = edit(editor_layout::kPublisherUrlEdit);
  commentEdit_ = edit(editor_layout::kCommentEdit);
  createdByEdit_ = edit(editor_layout::kCreatedByEdit);
  creationDateEdit_ = edit(editor_layout::kCreationDateEdit);
  totalSizeEdit_ = edit(editor_layout::kTotalSizeEdit);
  pieceSizeEdit_ = edit(editor_layout::kPieceSizeEdit);
  infoHashEdit_ = edit(editor_layout::kInfoHashEdit);
  privateCheck_ = static_cast<QCheckBox*>(controls[editor_layout::kPrivateCheck]);
  rootFolderEdit_ = edit(editor_layout::kRootFolderEdit);
  saveButton_ = static_cast<QPushButton*>(controls[editor_layout::kSaveButton]);

  for (QWidget* control : findChildren<QWidget*>()) {
    control->installEventFilter(this);
  }
}

FileListView* EditorWindow::CreateFileList() {
  fileListModel_ = new FileListModel(this);
  fileList_ = new FileListView(this);
  fileList_->setModel(fileListModel_);
  fileList_->setItemDelegate(new LabelTipDelegate(fileList_));
  fileList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  fileList_->setSelectionMode(QAbstractItemView::SingleSelection);
  fileList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fileList_->setTabKeyNavigation(false);
  fileList_->setWordWrap(false);
  fileList_->setCornerButtonEnabled(false);
  fileList_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  fileList_->setShowGrid(true);
  fileList_->setStyleSheet(QStringLiteral("QTableView { gridline-color: palette(button); }"));
  QHeaderView* rows = fileList_->verticalHeader();
  rows->hide();
  // Fixed row heights keep a list of many thousand files quick: nothing is measured per row.
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(fontMetrics().height() + 4);
  QHeaderView* columns = fileList_->horizontalHeader();
  columns->setSectionsClickable(false);
  columns->setHighlightSections(false);
  columns->setStretchLastSection(false);
  columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  columns->resizeSection(FileListModel::PathColumn, editor_layout::kFileColumns[0].width);
  columns->resizeSection(FileListModel::SizeColumn, editor_layout::kFileColumns[1].width);
  return fileList_;
}

void EditorWindow::ShowPath(const std::string& path) { SetEditText(pathEdit_, FromUtf8(path)); }

void EditorWindow::ShowFields(TorrentFields fields) {
  trackersBox_->SetText(FromUtf8(fields.trackers));
  SetEditText(publisherEdit_, FromUtf8(fields.publisher));
  SetEditText(publisherUrlEdit_, FromUtf8(fields.publisherUrl));
  SetEditText(commentEdit_, FromUtf8(fields.comment));
  SetEditText(createdByEdit_, FromUtf8(fields.createdBy));
  SetEditText(creationDateEdit_, FromUtf8(fields.creationDate));
  SetEditText(totalSizeEdit_, FromUtf8(fields.totalSize));
  SetEditText(pieceSizeEdit_, FromUtf8(fields.pieceSize));
  SetEditText(infoHashEdit_, FromUtf8(fields.infoHash));
  SetEditText(rootFolderEdit_, FromUtf8(fields.rootFolder));
  rootFolderEdit_->setEnabled(fields.rootFolderEditable);
  privateCheck_->setChecked(fields.isPrivate);
  fileListModel_->SetRows(std::move(fields.files));
}

TorrentEdits EditorWindow::ReadEdits() const {
  TorrentEdits edits;
  edits.trackerLines = trackersBox_->Lines();
  edits.publisher = publisherEdit_->text().toStdString();
  edits.publisherUrl = publisherUrlEdit_->text().toStdString();
  edits.comment = commentEdit_->text().toStdString();
  edits.createdBy = createdByEdit_->text().toStdString();
  edits.rootFolder = rootFolderEdit_->text().toStdString();
  edits.isPrivate = privateCheck_->isChecked();
  return edits;
}

bool EditorWindow::HandleFileDrag(QEvent::Type type, QDropEvent* event) {
  const std::vector<std::string> paths = DroppedLocalPaths(event->mimeData());
  if (paths.empty()) {
    return false;
  }
  if (!presenter_.AcceptsDrop(paths)) {
    event->ignore();
    return true;
  }
  event->acceptProposedAction();
  if (type == QEvent::Drop) {
    presenter_.Drop(paths);
  }
  return true;
}

void EditorWindow::dragEnterEvent(QDragEnterEvent* event) {
  HandleFileDrag(QEvent::DragEnter, event);
}

void EditorWindow::dragMoveEvent(QDragMoveEvent* event) { HandleFileDrag(QEvent::DragMove, event); }

void EditorWindow::dropEvent(QDropEvent* event) { HandleFileDrag(QEvent::Drop, event); }

// The edit fields take dragged text, and would take a dragged file's name as text too.
bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      if (HandleFileDrag(event->type(), static_cast<QDropEvent*>(event))) {
        return true;
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace seedcraft
