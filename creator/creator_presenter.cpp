#include "creator/creator_presenter.h"

#include <optional>
#include <utility>

#include "core/platform/absolute_path.h"
#include "core/platform/files.h"
#include "core/platform/path.h"
#include "creator/creator_inputs.h"
#include "creator/creator_layout.h"
#include "creator/creator_messages.h"
#include "creator/report_create_error.h"

namespace seedcraft {
namespace {

using namespace creator_layout;
namespace messages = creator_messages;
using Icon = DialogService::Icon;
using ContentKind = CreatorView::ContentKind;

constexpr char kSeparator = platform::kPathSeparator;

// Windows takes "/" for "\", so a folder path ending in either already ends in a separator; it
// is written as the native one, since the job takes the folder's name at that.
std::string WithTrailingSeparator(std::string path) {
  if (!path.empty() && path.back() == '/') {
    path.back() = kSeparator;
  } else if (path.empty() || path.back() != kSeparator) {
    path += kSeparator;
  }
  return path;
}

struct Content {
  ContentKind kind;
  std::string path;
};

// What a path from outside the choosers is as the content: a non-empty file or a folder, as the
// choosers would give it; nothing for a path they would refuse.
std::optional<Content> ContentAt(const std::string& given) {
  if (given.empty()) {
    return std::nullopt;
  }
  const std::string path = platform::AbsolutePath(given);
  if (platform::QueryFileSize(path) > 0) {
    return Content{ContentKind::File, path};
  }
  std::string folder = WithTrailingSeparator(path);
  if (platform::QueryFileSize(folder) == platform::kPathIsFolder) {
    return Content{ContentKind::Folder, std::move(folder)};
  }
  return std::nullopt;
}

}  // namespace

CreatorPresenter::CreatorPresenter(CreatorView& view, DialogService& dialogs, UiLoop& loop)
    : view_(view),
      dialogs_(dialogs),
      loop_(loop),
      jobThread_(loop, [this](const ProgressFilter::Change& change) { ShowProgress(change); }) {}

CreatorPresenter::~CreatorPresenter() { Shutdown(); }

void CreatorPresenter::Shutdown() {
  shutDown_ = true;
  loop_.StopTicks();
  if (HasJobThread() && !jobThread_.HasEnded()) {
    jobThread_.Abort();
  }
}

void CreatorPresenter::OnOptionClicked() {
  if (!TakesControlEvents()) {
    return;
  }
  view_.SetControlText(kContentPathEdit, std::string());
}

void CreatorPresenter::OnChooseContent() {
  if (!TakesControlEvents()) {
    return;
  }
  if (SelectedContentKind() == ContentKind::Folder) {
    const std::string chosen = dialogs_.ChooseFolder(messages::kFolderInstruction);
    if (chosen.empty()) {
      return;
    }
    const std::string folder = WithTrailingSeparator(chosen);
    if (platform::QueryFileSize(folder) == platform::kPathIsFolder) {
      view_.SetControlText(kContentPathEdit, folder);
    }
    return;
  }
  const DialogService::FileChoice choice =
      dialogs_.ChooseFileToOpen({{messages::kAllFilesFilter, "*.*"}});
  // A missing path, a folder and an empty file are all refused without a word.
  if (!choice.path.empty() && platform::QueryFileSize(choice.path) > 0) {
    view_.SetControlText(kContentPathEdit, choice.path);
  }
}

void CreatorPresenter::OnChooseOutput() {
  if (!TakesControlEvents()) {
    return;
  }
  const DialogService::FileChoice choice = dialogs_.ChooseFileToSave(
      {{messages::kTorrentFilesFilter, "*.torrent"}, {messages::kAllFilesFilter, "*.*"}});
  if (choice.path.empty()) {
    return;
  }
  view_.SetControlText(kTorrentPathEdit,
                       ApplyTorrentExtension(choice.path, choice.filterIndex == 0));
}

void CreatorPresenter::OnCreate() {
  if (!TakesControlEvents()) {
    return;
  }
  view_.SetProgress(kProgressBar, 0);
  CreationJob& job = jobThread_.NewJob();
  job.contentPath = view_.ControlText(kContentPathEdit);
  job.torrentPath = view_.ControlText(kTorrentPathEdit);
  if (job.contentPath.empty() || job.torrentPath.empty()) {
    dialogs_.ShowMessage(messages::kBoxTitle, messages::kPathsMissing, Icon::Warning);
    return;
  }
  if (!SplitTrackerText(view_.ControlText(kTrackersEdit), job.announceList)) {
    dialogs_.ShowMessage(messages::kBoxTitle, messages::kNoMemoryForTrackers, Icon::Error);
  }
  job.createdBy = messages::kProgramName;
  job.comment = view_.ControlText(kCommentEdit);
  job.isFolder = SelectedContentKind() == ContentKind::Folder ? 1 : 0;
  job.pieceLength = PieceLengthForItem(view_.SelectedItem(kPieceSizeCombo));
  job.isPrivate = view_.IsChecked(kPrivateCheck) ? 1 : 0;
  if (!jobThread_.Start()) {
    dialogs_.ShowMessage(messages::kBoxTitle, messages::kThreadFailed, Icon::Warning);
    return;
  }
  loop_.StartTicks(kEndCheckPeriod, [this] { CheckJobEnd(); });
}

void CreatorPresenter::CheckJobEnd() {
  // While the abort question is open the answer decides what happens to the job.
  if (aborting_ || shutDown_ || !jobThread_.HasEnded()) {
    return;
  }
  loop_.StopTicks();
  jobThread_.Forget();
  const CreationJob& job = jobThread_.job();
  if (job.done == 1 && job.error == 0) {
    dialogs_.ShowMessage(messages::kBoxTitle, messages::kCreated, Icon::Information);
    return;
  }
  ReportCreateError(dialogs_, job.error, job.errorFile, messages::kProgramName);
}

bool CreatorPresenter::OnClose() {
  if (aborting_ || shutDown_) {
    return false;
  }
  if (!HasJobThread()) {
    return true;
  }
  if (!jobThread_.HasEnded()) {
    AskAndAbort();
    return false;
  }
  // A job that ended but whose end has not been checked yet goes without its outcome message.
  loop_.StopTicks();
  jobThread_.Forget();
  return true;
}

void CreatorPresenter::AskAndAbort() {
  aborting_ = true;
  if (!dialogs_.AskYesNo(messages::kBoxTitle, messages::kAbortQuestion)) {
    aborting_ = false;
    return;
  }
  loop_.StopTicks();
  const bool ended = jobThread_.Abort();
  const CreationJob& job = jobThread_.job();
  // A job that completed while the question was open has put its file in place: saying it was
  // not created would be wrong, and deleting it would lose what it replaced.
  if (ended && job.done == 1 && job.error == 0) {
    dialogs_.ShowMessage(messages::kBoxTitle, messages::kCreated, Icon::Information);
  } else {
    view_.SetControlText(kStatusLabel, std::string());
    view_.SetProgress(kProgressBar, 0);
    dialogs_.ShowMessage(messages::kBoxTitle, messages::kAborted, Icon::Warning);
  }
  aborting_ = false;
}

void CreatorPresenter::ShowProgress(const ProgressFilter::Change& change) {
  if (change.statusText) {
    view_.SetControlText(kStatusLabel, *change.statusText);
  }
  if (change.barPosition) {
    view_.SetProgress(kProgressBar, *change.barPosition);
  }
}

bool CreatorPresenter::AcceptsDrop(const std::vector<std::string>& paths) const {
  // One torrent is made of one file or one folder.
  return TakesControlEvents() && paths.size() == 1 && ContentAt(paths.front()).has_value();
}

void CreatorPresenter::OnDrop(const std::vector<std::string>& paths) {
  if (AcceptsDrop(paths)) {
    TakeContent(paths.front());
  }
}

void CreatorPresenter::OpenStartUpPath(const std::string& path) { TakeContent(path); }

void CreatorPresenter::ReportWindowFailure(DialogService& dialogs) {
  dialogs.ShowMessage({}, messages::kWindowFailed, Icon::Warning);
}

CreatorView::ContentKind CreatorPresenter::SelectedContentKind() const {
  return view_.IsChecked(kFolderOption) ? ContentKind::Folder : ContentKind::File;
}

void CreatorPresenter::TakeContent(const std::string& path) {
  if (const std::optional<Content> content = ContentAt(path)) {
    view_.SelectOption(content->kind == ContentKind::Folder ? kFolderOption : kFileOption);
    view_.SetControlText(kContentPathEdit, content->path);
  }
}

}  // namespace seedcraft
