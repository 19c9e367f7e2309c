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
  // A job still running is stopped and its file deleted, without a message. The view and the
  // loop must outlive the presenter.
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
  // Local paths dropped on the window: one file or folder is taken as the content chooser would.
  void OnDrop(const std::vector<std::string>& paths);
  // The content path given on the command line, taken as a drop is.
  void OpenStartUpPath(const std::string& path);

  // From a job's start until its end has been checked or it was aborted.
  bool HasJobThread() const { return jobThread_.IsSet(); }

 private:
  void CheckJobEnd();
  void AskAndAbort();
  void ShowProgress(const ProgressFilter::Change& change);
  // Takes a file or a folder as the content, selecting its option button; a path the choosers
  // would refuse changes nothing.
  void TakeContent(const std::string& path);

  CreatorView& view_;
  DialogService& dialogs_;
  UiLoop& loop_;
  // The abort question is open or the abort is being carried out.
  bool aborting_ = false;
  JobThread jobThread_;
};

}  // namespace seedcraft
