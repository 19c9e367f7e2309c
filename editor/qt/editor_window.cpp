#include "editor/qt/editor_window.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRect>
#include <QUrl>
#include <limits>
#include <utility>
#include <vector>

#include "editor/qt/file_list_model.h"
#include "editor/qt/file_list_view.h"
#include "editor/qt/label_tip_delegate.h"
#include "editor/qt/tracker_box.h"
#include "gui/edit_text.h"

namespace seedcraft {
namespace {

constexpr int kClientWidth = 428;
constexpr int kClientHeight = 490;

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// The local files of a drag, in UTF-8; empty when anything else is dragged.
std::vector<std::string> LocalPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr || !data->hasUrls()) {
    return paths;
  }
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) {
      return {};
    }
    paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

}  // namespace

EditorWindow::EditorWindow(DialogService& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      presenter_(*this, dialogs) {
  setObjectName(QStringLiteral("editorWindow"));
  setWindowTitle(QStringLiteral("Редактирование Torrent файла"));
  setFixedSize(kClientWidth, kClientHeight);
  CreateControls();
  setAcceptDrops(true);
  connect(browseButton_, &QPushButton::clicked, this, [this] { presenter_.Browse(); });
  connect(saveButton_, &QPushButton::clicked, this, [this] { presenter_.Save(); });
  browseButton_->setFocus();
}

EditorWindow::~EditorWindow() = default;

// The controls are created in the order the focus moves through them with Tab.
void EditorWindow::CreateControls() {
  const auto label = [this](const char* name, const QString& text, QRect geometry,
                            Qt::Alignment alignment = Qt::AlignLeft) {
    auto* control = new QLabel(text, this);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    control->setAlignment(alignment | Qt::AlignTop);
    return control;
  };
  const auto edit = [this](const char* name, QRect geometry, bool readOnly = false) {
    auto* control = new QLineEdit(this);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    control->setReadOnly(readOnly);
    // The fields show texts of any length from the file; a cut one would be saved cut.
    control->setMaxLength(std::numeric_limits<int>::max());
    return control;
  };
  const auto button = [this](const char* name, const QString& text, QRect geometry) {
    auto* control = new QPushButton(text, this);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    control->setAutoDefault(false);
    return control;
  };

  label("fileLabel", QStringLiteral("Файл:"), {5, 15, 40, 15});
  pathEdit_ = edit("pathEdit", {50, 10, 330, 20});
  browseButton_ = button("browseButton", QStringLiteral("..."), {385, 10, 30, 20});
  label("trackersLabel", QStringLiteral("Трекеры:"), {5, 40, 75, 15});
  trackersBox_ = new TrackerBox(this);
  trackersBox_->setObjectName(QStringLiteral("trackersBox"));
  trackersBox_->setGeometry(5, 55, 410, 65);
  label("publisherLabel", QStringLiteral("Публикатор:"), {5, 135, 110, 15});
  publisherEdit_ = edit("publisherEdit", {120, 130, 295, 20});
  label("publisherUrlLabel", QStringLiteral("Адрес публикатора"), {5, 160, 110, 15});
  publisherUrlEdit_ = edit("publisherUrlEdit", {120, 155, 295, 20});
  label("commentLabel", QStringLiteral("Комментарий"), {5, 185, 110, 15});
  commentEdit_ = edit("commentEdit", {120, 180, 295, 20});
  label("createdByLabel", QStringLiteral("Создано:"), {5, 210, 110, 15});
  createdByEdit_ = edit("createdByEdit", {120, 205, 90, 20});
  label("creationDateLabel", QStringLiteral("Дата создания:"), {225, 210, 90, 15},
        Qt::AlignRight);
  creationDateEdit_ = edit("creationDateEdit", {320, 205, 95, 20}, true);
  label("totalSizeLabel", QStringLiteral("Размер, байт:"), {5, 235, 110, 15});
  totalSizeEdit_ = edit("totalSizeEdit", {120, 230, 90, 20}, true);
  label("pieceSizeLabel", QStringLiteral("Размер части:"), {225, 235, 90, 15}, Qt::AlignRight);
  pieceSizeEdit_ = edit("pieceSizeEdit", {320, 230, 95, 20}, true);

  // The group box only frames the controls below it; they stay children of the window.
  auto* group = new QGroupBox(
      QStringLiteral("При редактировании изменится идентификатор торрента 'INFO Hash'!"), this);
  group->setObjectName(QStringLiteral("infoHashGroup"));
  group->setGeometry(5, 255, 410, 194);
  label("infoHashLabel", QStringLiteral("INFO Hash:"), {10, 280, 65, 15});
  infoHashEdit_ = edit("infoHashEdit", {80, 275, 330, 20}, true);
  privateCheck_ = new QCheckBox(QStringLiteral("Частный торрент"), this);
  privateCheck_->setObjectName(QStringLiteral("privateCheck"));
  privateCheck_->setGeometry(300, 304, 110, 15);
  label("rootFolderLabel", QStringLiteral("Корневая папка:"), {10, 306, 94, 15});
  rootFolderEdit_ = edit("rootFolderEdit", {108, 300, 180, 20});

  fileListModel_ = new FileListModel(this);
  fileList_ = new FileListView(this);
  fileList_->setObjectName(QStringLiteral("fileList"));
  fileList_->setGeometry(10, 330, 400, 110);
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
  columns->resizeSection(FileListModel::PathColumn, 290);
  columns->resizeSection(FileListModel::SizeColumn, 80);

  saveButton_ = button("saveButton", QStringLiteral("Сохранить"), {330, 457, 80, 24});

  for (QWidget* control : findChildren<QWidget*>()) {
    control->installEventFilter(this);
  }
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
  const std::vector<std::string> paths = LocalPaths(event->mimeData());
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
