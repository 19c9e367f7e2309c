#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "creator/creator_view.h"
#include "creator/job_thread.h"
#include "gui/dialog_service.h"
#include "gui/ui_loop.h"

namespace seedcraft {

// The rules of the creator window, without any GUI toolkit: what each control does, the checks of
// the choosers, the start of a job, the periodic check for its end, the abort and every message.
// The view forwards the user's events here; everything runs on the window's thread.
class CreatorPresenter {
 public:
  // How often a running job is checked for its end.
  static constexpr std::chrono::milliseconds kEndCheckPeriod{400};

  CreatorPresenter(CreatorView& view, DialogService& dialogs, UiLoop& loop);
  // Shuts down. The view and the loop must outlive the presenter.
  ~CreatorPresenter();
  CreatorPresenter(const CreatorPresenter&) = delete;
  CreatorPresenter& operator=(const CreatorPresenter&) = delete;

  // A click on either option button, after the view has selected it.
  void OnOptionClicked();
  void OnChooseContent();
  void OnChooseOutput();
  void OnCreate();
  // The user asks to close the window. True when it may close and the program end.
  bool OnClose();
  // Whether a drop of these local paths would be taken: no job runs and they are one non-empty
  // file or one folder.
  bool AcceptsDrop(const std::vector<std::string>& paths) const;
  // Local paths dropped on the window: one file or folder is taken as the content chooser would.
  void OnDrop(const std::vector<std::string>& paths);
  // The content path given on the command line, taken as a drop is.
  void OpenStartUpPath(const std::string& path);

  // A window that could not be created: the box the program shows before it ends.
  static void ReportWindowFailure(DialogService& dialogs);

  // The window goes away: a job still running is stopped as on Yes to the abort question, without
  // a message, and from now on every event is ignored, also those taken while the job stops.
  void Shutdown();

  // From a job's start until its end has been checked or it was aborted.
  bool HasJobThread() const { return jobThread_.IsSet(); }

 private:
  // No job runs and the window is not going away.
  bool TakesControlEvents() const { return !shutDown_ && !HasJobThread(); }
  void CheckJobEnd();
  void AskAndAbort();
  void ShowProgress(const ProgressFilter::Change& change);
  // Takes a file or a folder as the content, selecting its option button; a path the choosers
  // would refuse changes nothing.
  void TakeContent(const std::string& path);
  CreatorView::ContentKind SelectedContentKind() const;

  CreatorView& view_;
  DialogService& dialogs_;
  UiLoop& loop_;
  // The abort question is open or the abort is being carried out.
  bool aborting_ = false;
  bool shutDown_ = false;
  JobThread jobThread_;
};

}  // namespace seedcraft
