#include "editor/editor_presenter.h"

#include <string_view>
#include <utility>

#include "core/platform/files.h"
#include "core/torrent_loader.h"
#include "core/unicode_text.h"
#include "editor/editor_messages.h"
#include "editor/editor_view.h"
#include "editor/report_load_error.h"
#include "editor/torrent_edits.h"
#include "editor/torrent_fields.h"
#include "gui/dialog_service.h"

namespace seedcraft {
namespace {

bool IsUsableFile(const std::string& path) {
  return !path.empty() && platform::QueryFileSize(path) > 0;
}

bool HasTorrentExtension(std::string_view path) {
  constexpr std::string_view kExtension = ".torrent";
  if (path.size() <= kExtension.size()) {
    return false;
  }
  return EqualsAsciiLowercase(path.substr(path.size() - kExtension.size()), kExtension);
}

}  // namespace

EditorPresenter::EditorPresenter(EditorView& view, DialogService& dialogs)
    : view_(view), dialogs_(dialogs) {}

void EditorPresenter::Browse() {
  Open(dialogs_.ChooseFileToOpen(editor_messages::TorrentFilters()).path);
}

void EditorPresenter::Open(const std::string& path) {
  currentPath_ = path;
  if (IsUsableFile(currentPath_)) {
    ShowTorrent(currentPath_);
  }
}

bool EditorPresenter::AcceptsDrop(const std::vector<std::string>& paths) const {
  return paths.size() == 1 && HasTorrentExtension(paths.front()) && IsUsableFile(paths.front());
}

void EditorPresenter::Drop(const std::vector<std::string>& paths) {
  if (AcceptsDrop(paths)) {
    Open(paths.front());
  }
}

void EditorPresenter::ShowTorrent(const std::string& path) {
  view_.ShowPath(path);
  if (!LoadTorrent(path, record_)) {
    loadedPath_.clear();
    ReportLoadError(dialogs_, record_.error, record_.errorFile, {});
    return;
  }
  loadedPath_ = path;
  view_.ShowFields(FieldsOf(record_));
}

void EditorPresenter::Save() {
  if (!IsUsableFile(currentPath_)) {
    dialogs_.ShowMessage({}, editor_messages::kChoosePath, DialogService::Icon::Warning);
    return;
  }
  if (SaveEdits()) {
    // Shown again from the file just written, with its new info hash if the info changed.
    ShowTorrent(currentPath_);
  }
}

bool EditorPresenter::SaveEdits() {
  // After a failed load the record holds only what that load left, which can lack files and
  // pieces; and a path chosen while it could not be loaded never got its torrent into the
  // record. Either way, writing would put a broken or foreign torrent into the file.
  const bool written = loadedPath_ == currentPath_ &&
                       seedcraft::SaveEdits(currentPath_, record_, view_.ReadEdits());
  if (written) {
    dialogs_.ShowMessage({}, editor_messages::kSaved, DialogService::Icon::Information);
  } else {
    dialogs_.ShowMessage({}, editor_messages::kSaveFailed, DialogService::Icon::Warning);
  }
  return written;
}

}  // namespace seedcraft
