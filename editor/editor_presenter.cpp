/*
 * Carries a torrent from a path to the view's controls and back into its file. A path becomes
 * current first and is then loaded into the one record that fills the controls. Saving combines
 * that record with what the editable controls hold, and a successful save loads the file again.
 * The current path and the loaded path are kept apart, because a save may go through only while
 * they are equal.
 */
#include "editor/editor_presenter.h"

#include <string_view>
#include <utility>

#include "core/platform/absolute_path.h"
#include "core/platform/files.h"
#include "core/torrent_loader.h"
#include "core/unicode_text.h"
#include "editor/editor_layout.h"
#include "editor/editor_messages.h"
#include "editor/editor_view.h"
#include "editor/report_load_error.h"
#include "editor/torrent_display.h"
#include "editor/torrent_edits.h"
#include "gui/dialog_service.h"

namespace seedcraft {
namespace {

bool IsUsableFile(const std::string& path) {
  return !path.empty() && platform::QueryFileSize(path) > 0;
}

bool HasTorrentExtension(std::string_view path) {
  constexpr std::string_view kExtension = ".torrent";
  // A name that is nothing but the extension fails too: ".torrent" has 8 characters, so a path
  // needs at least 9.
  if (path.size() <= kExtension.size()) {
    return false;
  }
  return EqualsAsciiLowercase(path.substr(path.size() - kExtension.size()), kExtension);
}

}  // namespace

EditorPresenter::EditorPresenter(EditorView& view, DialogService& dialogs)
    : view_(view), dialogs_(dialogs) {}

void EditorPresenter::Browse() {
  // An empty answer goes through Open as well and empties the current path. The controls keep the
  // earlier torrent, but Save then asks for a path.
  Open(dialogs_.ChooseFileToOpen(editor_messages::TorrentFilters()).path);
}

void EditorPresenter::Open(const std::string& path) {
  currentPath_ = path;
  if (IsUsableFile(currentPath_)) {
    ShowTorrent(currentPath_);
  }
}

void EditorPresenter::OpenStartUpPath(const std::string& path) {
  // An absolute path keeps a later save on the same file even if the working directory changes.
  currentPath_ = platform::AbsolutePath(path);
  ShowTorrent(currentPath_);
}

bool EditorPresenter::AcceptsDrop(const std::vector<std::string>& paths) const {
  // The count comes first because front() on an empty vector is undefined; the size is queried
  // last, for a single path with the right ending.
  return paths.size() == 1 && HasTorrentExtension(paths.front()) && IsUsableFile(paths.front());
}

void EditorPresenter::Drop(const std::vector<std::string>& paths) {
  if (AcceptsDrop(paths)) {
    Open(paths.front());
  }
}

void EditorPresenter::ShowTorrent(const std::string& path) {
  view_.SetControlText(editor_layout::kPathEdit, path);
  // The path field already shows the new path when the load fails, while the other controls keep
  // their old texts. Clearing the loaded path blocks saving until a load succeeds.
  if (!LoadTorrent(path, record_)) {
    loadedPath_.clear();
    ReportLoadError(dialogs_, record_.error, record_.errorFile, {});
    return;
  }
  loadedPath_ = path;
  ShowRecord();
}

void EditorPresenter::ShowRecord() {
  using namespace editor_layout;
  view_.SetControlText(kTrackersBox, JoinTrackerLines(record_.announceList));
  view_.SetControlText(kPublisherEdit, record_.publisher);
  view_.SetControlText(kPublisherUrlEdit, record_.publisherUrl);
  view_.SetControlText(kCommentEdit, record_.comment);
  view_.SetControlText(kCreatedByEdit, record_.createdBy);
  view_.SetControlText(kCreationDateEdit, FormatCreationDate(record_.creationDate));
  view_.SetControlText(kTotalSizeEdit, std::to_string(record_.info.totalLength));
  view_.SetControlText(kPieceSizeEdit, std::to_string(record_.info.pieceLength));
  view_.SetControlText(kInfoHashEdit, record_.infoHash);
  view_.SetControlText(kRootFolderEdit, record_.info.name);
  // The name is shown either way but can be edited only when the flag is exactly 1; ReadEdits
  // reads the field even while it is disabled.
  view_.SetEnabled(kRootFolderEdit, record_.multiFile == 1);
  view_.SetChecked(kPrivateCheck, record_.isPrivate == 1);
  std::vector<FileRow> rows;
  rows.reserve(record_.info.files.size());
  for (const TorrentFile& file : record_.info.files) {
    // An entry without path components gets no row, so the list can be shorter than the record's.
    if (!file.path.empty()) {
      rows.push_back({JoinPathComponents(file.path), file.length});
    }
  }
  view_.ShowFiles(std::move(rows));
}

TorrentEdits EditorPresenter::ReadEdits() const {
  using namespace editor_layout;
  TorrentEdits edits;
  edits.trackerLines = SplitTrackerText(view_.ControlText(kTrackersBox));
  edits.publisher = view_.ControlText(kPublisherEdit);
  edits.publisherUrl = view_.ControlText(kPublisherUrlEdit);
  edits.comment = view_.ControlText(kCommentEdit);
  edits.createdBy = view_.ControlText(kCreatedByEdit);
  edits.rootFolder = view_.ControlText(kRootFolderEdit);
  edits.isPrivate = view_.IsChecked(kPrivateCheck);
  return edits;
}

TorrentEdits EditorPresenter::UntouchedEdits(const TorrentInfo& record) {
  TorrentEdits edits;
  // Repeats the join of ShowRecord and the split of ReadEdits, so a change to either conversion
  // has to be made here too.
  edits.trackerLines = SplitTrackerText(JoinTrackerLines(record.announceList));
  edits.publisher = record.publisher;
  edits.publisherUrl = record.publisherUrl;
  edits.comment = record.comment;
  edits.createdBy = record.createdBy;
  edits.rootFolder = record.info.name;
  edits.isPrivate = record.isPrivate == 1;
  return edits;
}

void EditorPresenter::ReportWindowFailure(DialogService& dialogs) {
  dialogs.ShowMessage({}, editor_messages::kWindowFailed, DialogService::Icon::Warning);
}

void EditorPresenter::Save() {
  // This also stops an empty current path, which would equal the empty loaded path of a failed
  // load in SaveEdits.
  if (!IsUsableFile(currentPath_)) {
    dialogs_.ShowMessage({}, editor_messages::kChoosePath, DialogService::Icon::Warning);
    return;
  }
  if (SaveEdits()) {
    // Shown again from the file just written, with its new info hash if the info changed.
    ShowTorrent(currentPath_);
  }
}

// The paths are compared before anything is written. If A is loaded and B is then chosen but fails
// to load, the loaded path is empty, the current one is B, and the failure box appears.
bool EditorPresenter::SaveEdits() {
  // After a failed load the record holds only what that load left, which can lack files and
  // pieces; and a path chosen while it could not be loaded never got its torrent into the
  // record. Either way, writing would put a broken or foreign torrent into the file.
  const bool written =
      loadedPath_ == currentPath_ && seedcraft::SaveEdits(currentPath_, record_, ReadEdits());
  if (written) {
    dialogs_.ShowMessage({}, editor_messages::kSaved, DialogService::Icon::Information);
  } else {
    dialogs_.ShowMessage({}, editor_messages::kSaveFailed, DialogService::Icon::Warning);
  }
  return written;
}

}  // namespace seedcraft
