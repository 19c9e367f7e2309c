/*
 * Shows and edits one torrent in a Qt window of fixed size. Choosing a file sets the current path;
 * a successful load puts the torrent into the record, notes its path as the loaded one and fills
 * the controls. Saving reads the editable controls back and writes them together with the record,
 * but only while the current and loaded paths are equal. After a successful save the file is
 * loaded again, so record and controls follow what was written.
 */
#include "editor/editor_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QTableView>
#include <limits>

#include "core/platform/files.h"
#include "core/torrent_loader.h"
#include "editor/file_list_model.h"
#include "editor/label_tip_delegate.h"
#include "editor/report_load_error.h"
#include "editor/torrent_display.h"
#include "editor/tracker_box.h"
#include "gui/dialogs.h"
#include "gui/edit_text.h"

namespace seedcraft {
namespace {

// The coordinates in CreateControls are fixed pixels chosen within this size, so changing it moves
// no control.
constexpr int kClientWidth = 428;
constexpr int kClientHeight = 490;

// QString::fromStdString decodes UTF-8, and toStdString encodes it again when the edits are read.
QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// CustomizeWindowHint drops the default title bar hints, so only the listed ones apply. Minimise
// and maximise buttons are not requested, in keeping with the fixed size.
EditorWindow::EditorWindow(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dialogs_(dialogs) {
  setObjectName(QStringLiteral("editorWindow"));
  setWindowTitle(QStringLiteral("Редактирование Torrent файла"));
  setFixedSize(kClientWidth, kClientHeight);
  // Has to run before the connections and the focus call, which use the button pointers it sets.
  CreateControls();
  connect(browseButton_, &QPushButton::clicked, this, &EditorWindow::ChooseTorrent);
  connect(saveButton_, &QPushButton::clicked, this, &EditorWindow::Save);
  browseButton_->setFocus();
}

EditorWindow::~EditorWindow() = default;

// The controls are created in the order the focus moves through them with Tab.
void EditorWindow::CreateControls() {
  // Most callers of these helpers keep the pointer, but the labels' pointers are dropped: the
  // window is their parent and deletes them.
  const auto label = [this](const char* name, const QString& text, QRect geometry,
                            Qt::Alignment alignment = Qt::AlignLeft) {
    auto* control = new QLabel(text, this);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    // QLabel centres its text vertically by default; AlignTop makes it start at the top of the
    // rectangle whatever the height.
    control->setAlignment(alignment | Qt::AlignTop);
    return control;
  };
  const auto edit = [this](const char* name, QRect geometry, bool readOnly = false) {
    auto* control = new QLineEdit(this);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    // Read-only rather than disabled, so the date, sizes and info hash can still be selected and
    // copied.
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
  // The group box is created before the controls it frames because later siblings are stacked
  // above earlier ones; created after them, it would lie on top and take their clicks. Their
  // coordinates count from the window, not the frame: the info hash field at y 275 lies 20 below
  // the frame's top at 255.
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
  fileList_ = new QTableView(this);
  fileList_->setObjectName(QStringLiteral("fileList"));
  fileList_->setGeometry(10, 330, 400, 110);
  // A view does not take ownership of its model or its delegate, which is why the window and the
  // view are handed to their constructors.
  fileList_->setModel(fileListModel_);
  fileList_->setItemDelegate(new LabelTipDelegate(fileList_));
  fileList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  fileList_->setSelectionMode(QAbstractItemView::SingleSelection);
  fileList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the list for the next control instead of walking through its cells.
  fileList_->setTabKeyNavigation(false);
  // Rows are one text line high, so the further lines of a wrapped path would be cut off.
  fileList_->setWordWrap(false);
  fileList_->setCornerButtonEnabled(false);
  // A path column dragged wider than the list can be scrolled through smoothly; scrolling by whole
  // columns would skip parts of it.
  fileList_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  fileList_->setShowGrid(true);
  fileList_->setStyleSheet(QStringLiteral("QTableView { gridline-color: palette(button); }"));
  QHeaderView* rows = fileList_->verticalHeader();
  rows->hide();
  // Fixed row heights keep a list of many thousand files quick: nothing is measured per row.
  rows->setSectionResizeMode(QHeaderView::Fixed);
  // Lets the row height set next go below the style's own minimum.
  rows->setMinimumSectionSize(1);
  // One text line plus 4 pixels: a font height of 16 gives rows of 20.
  rows->setDefaultSectionSize(fontMetrics().height() + 4);
  QHeaderView* columns = fileList_->horizontalHeader();
  columns->setSectionsClickable(false);
  columns->setHighlightSections(false);
  columns->setStretchLastSection(false);
  columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Works only after setModel, since a header without a model has no sections to resize. The
  // widths 290 and 80 take 370 of the list's 400 pixels and leave 30 for the frame and a vertical
  // scroll bar.
  columns->resizeSection(FileListModel::PathColumn, 290);
  columns->resizeSection(FileListModel::SizeColumn, 80);

  saveButton_ = button("saveButton", QStringLiteral("Сохранить"), {330, 457, 80, 24});
}

void EditorWindow::ChooseTorrent() {
  const Dialogs::FileChoice choice = dialogs_.ChooseFileToOpen(
      this, QStringLiteral("Торрент-файлы (*.torrent);;Все файлы (*)"));
  // The answer becomes the current path even when it is empty or cannot be used. The earlier
  // torrent then stays on show, but Save asks for a path instead of writing to it.
  currentPath_ = choice.path.toStdString();
  // A missing path, a folder and an empty file are passed over without a word.
  if (!currentPath_.empty() && platform::QueryFileSize(currentPath_) > 0) {
    ShowTorrent(choice.path);
  }
}

void EditorWindow::ShowTorrent(const QString& path) {
  SetEditText(pathEdit_, path);
  const std::string fileName = path.toStdString();
  // The load works directly on the member record, and after a failure that record carries the
  // error details reported here. The loaded path is cleared so that SaveEdits refuses the record
  // until a load succeeds; the fields other than the path keep their previous texts.
  if (!LoadTorrent(fileName, record_)) {
    loadedPath_.clear();
    ReportLoadError(dialogs_, this, record_.error, record_.errorFile, {});
    return;
  }
  loadedPath_ = fileName;
  FillControls();
}

void EditorWindow::FillControls() {
  trackersBox_->setPlainText(FromUtf8(JoinTrackerLines(record_.announceList)));
  SetEditText(publisherEdit_, FromUtf8(record_.publisher));
  SetEditText(publisherUrlEdit_, FromUtf8(record_.publisherUrl));
  SetEditText(commentEdit_, FromUtf8(record_.comment));
  SetEditText(createdByEdit_, FromUtf8(record_.createdBy));
  SetEditText(creationDateEdit_, FromUtf8(FormatCreationDate(record_.creationDate)));
  SetEditText(totalSizeEdit_, QString::number(record_.info.totalLength));
  SetEditText(pieceSizeEdit_, QString::number(record_.info.pieceLength));
  SetEditText(infoHashEdit_, FromUtf8(record_.infoHash));
  SetEditText(rootFolderEdit_, FromUtf8(record_.info.name));
  // Both flags are compared with exactly 1, so any other value leaves the root folder disabled and
  // the box unchecked. The folder's name is filled in even when it cannot be edited.
  rootFolderEdit_->setEnabled(record_.multiFile == 1);
  privateCheck_->setChecked(record_.isPrivate == 1);
  fileListModel_->SetFiles(record_.info.files);
}

void EditorWindow::Save() {
  // An empty path must be stopped here: after a failed load the loaded path is empty too, and
  // SaveEdits would find the two equal. The size is queried again because the file may have
  // changed since it was chosen.
  if (currentPath_.empty() || platform::QueryFileSize(currentPath_) <= 0) {
    dialogs_.ShowMessage(this, {}, QStringLiteral("Укажите путь к торрент-файлу"),
                         Dialogs::Icon::Warning);
    return;
  }
  if (SaveEdits()) {
    // The root folder and the private flag are part of the data the info hash is computed from, so
    // the hash on show may be out of date after a save. Loading again also brings the record in
    // line with the file before the next save.
    ShowTorrent(FromUtf8(currentPath_));
  }
}

// The path comparison comes first, so a mismatch writes nothing and ends in the same box as a
// failed write. Example: with A loaded, choosing an empty file B leaves A as the loaded path and B
// as the current one; if B is filled later, Save passes its size check but is refused here.
bool EditorWindow::SaveEdits() {
  // After a failed load the record holds only what that load left, which can lack files and
  // pieces: writing it would replace the file with a broken torrent.
  const bool written =
      loadedPath_ == currentPath_ && seedcraft::SaveEdits(currentPath_, record_, ReadEdits());
  if (written) {
    dialogs_.ShowMessage(this, {}, QStringLiteral("Торрент файл успешно модифицирован."),
                         Dialogs::Icon::Information);
  } else {
    dialogs_.ShowMessage(this, {}, QStringLiteral("Ошибка при модификации торрент файла."),
                         Dialogs::Icon::Warning);
  }
  return written;
}

// Collects the seven editable values whether or not they were changed. The date, sizes and info
// hash are display only and are not read back, while a disabled root folder field still gives the
// name it shows.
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

}  // namespace seedcraft
