#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "creator/creation_job.h"
#include "creator/progress_rules.h"
#include "gui/ui_loop.h"

namespace seedcraft {

// How long an abort waits for the worker to stop before the window gives up on it.
inline constexpr std::chrono::milliseconds kAbortWaitLimit{10000};

// The creator's worker: runs one creation job at a time on a thread of its own, hands the job's
// progress to the window's thread, tells when the job has ended, and stops it on request within
// a bounded wait. It alone decides which file goes after an abort. Every member is called on the
// window's thread.
class JobThread {
 public:
  // Puts a change of the status line or the bar on the window; run on the window's thread.
  using ShowProgress = std::function<void(const ProgressFilter::Change& change)>;

  JobThread(UiLoop& loop, ShowProgress showProgress);
  // A job still running is stopped as Abort does.
  ~JobThread();
  JobThread(const JobThread&) = delete;
  JobThread& operator=(const JobThread&) = delete;

  // A new empty record for the next job, to be filled and then started. Not while a job is set.
  CreationJob& NewJob();
  // Starts the new record's job on a new thread, with the progress callback of this class. False
  // when no thread can be started; then no job is set.
  bool Start();
  // From a successful Start until Forget or Abort.
  bool IsSet() const { return set_; }
  // The set job's worker has returned from the job.
  bool HasEnded() const;
  // Joins the ended worker and clears the set job; its record, with the outcome, stays readable.
  void Forget();
  // The record of the last job, to be read when no job is set.
  const CreationJob& job() const;

  // Asks the set job to stop and waits for its worker for at most kAbortWaitLimit, taking the
  // window's events meanwhile, then removes the job's unfinished file and clears the set job; the
  // output path keeps what it held. A worker that has not stopped by then (stuck in a system
  // call) is left to itself: it no longer reaches the window, and the process exit ends it.
  // False in that case; true when the worker returned, and its record then holds its outcome (a
  // job may have completed before it saw the abort).
  bool Abort();

 private:
  struct Shared;
  static void Relay(Shared& shared, const std::string& text, float percent);
  void StopRelay();
  // Removes what a worker given up on left, waiting a bounded time for it.
  void DiscardLeftOutput();

  UiLoop& loop_;
  ShowProgress showProgress_;
  // Kept for the program's life: the first change of a job is measured against the last job's.
  // Only the worker whose relay is open touches it.
  ProgressFilter progressFilter_;
  std::shared_ptr<Shared> shared_;
  std::thread worker_;
  bool set_ = false;
};

}  // namespace seedcraft
