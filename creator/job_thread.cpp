#include "creator/job_thread.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace seedcraft {
namespace {

using namespace std::chrono_literals;

// The abort wait sets the flag again at this period: the job clears it once when it starts, and
// an abort asked for before that instant would otherwise be lost.
constexpr auto kAbortPollPeriod = 100ms;
constexpr auto kRelayPollPeriod = 10ms;
// How long the window waits for the removal of a stuck job's unfinished file, which lies on the
// file system the worker is stuck in and may not answer either.
constexpr auto kDiscardWaitLimit = 2s;

}  // namespace

// What the worker thread and the window share. The worker holds it until it returns, so a worker
// left running after an abort never reaches into a JobThread that is gone.
struct JobThread::Shared {
  CreationJob job;
  std::atomic<bool> ended{false};
  // Held by the worker while it hands a change to the window. `owner` is cleared under it once the
  // window takes no more of this job's progress.
  std::mutex relayMutex;
  JobThread* owner = nullptr;
};

JobThread::JobThread(UiLoop& loop, ShowProgress showProgress)
    : loop_(loop), showProgress_(std::move(showProgress)), shared_(std::make_shared<Shared>()) {}

JobThread::~JobThread() {
  if (!set_) {
    return;
  }
  if (HasEnded()) {
    Forget();
  } else {
    Abort();
  }
}

CreationJob& JobThread::NewJob() {
  // A worker left running after an abort keeps the record it was given.
  shared_ = std::make_shared<Shared>();
  return shared_->job;
}

bool JobThread::Start() {
  const std::shared_ptr<Shared> shared = shared_;
  shared->owner = this;
  Shared* relayTarget = shared.get();
  shared->job.progress = [relayTarget](const std::string& text, float percent) {
    Relay(*relayTarget, text, percent);
  };
  try {
    worker_ = std::thread([shared] {
      RunCreationJob(shared->job);
      shared->ended.store(true, std::memory_order_release);
      const std::lock_guard<std::mutex> lock(shared->relayMutex);
      if (shared->owner != nullptr) {
        shared->owner->loop_.Wake();
      }
    });
  } catch (const std::system_error&) {
    return false;
  }
  set_ = true;
  return true;
}

bool JobThread::HasEnded() const { return set_ && shared_->ended.load(std::memory_order_acquire); }

void JobThread::Forget() {
  worker_.join();
  set_ = false;
}

const CreationJob& JobThread::job() const { return shared_->job; }

bool JobThread::Abort() {
  if (!set_) {
    return true;
  }
  const auto deadline = loop_.Now() + kAbortWaitLimit;
  shared_->job.abortFlag.store(1);
  while (!HasEnded()) {
    const auto now = loop_.Now();
    if (now >= deadline) {
      break;
    }
    loop_.ProcessEvents(std::min<std::chrono::milliseconds>(
        kAbortPollPeriod, std::chrono::ceil<std::chrono::milliseconds>(deadline - now)));
    shared_->job.abortFlag.store(1);
  }
  const bool ended = HasEnded();
  if (ended) {
    // A job that returned has removed its unfinished file itself.
    worker_.join();
  } else {
    StopRelay();
    // Joining would wait on the stuck call, and a std::thread still joinable at its end ends the
    // process. Detached, the worker keeps only its shared state alive and dies with the process.
    worker_.detach();
    DiscardLeftOutput();
  }
  set_ = false;
  return ended;
}

void JobThread::DiscardLeftOutput() {
  // On a thread of its own, which keeps the shared state alive as the worker does, so that a
  // removal that never returns does not hold the window.
  auto removed = std::make_shared<std::promise<void>>();
  std::future<void> done = removed->get_future();
  try {
    std::thread([shared = shared_, removed] {
      DiscardUnfinishedOutput(shared->job);
      removed->set_value();
    }).detach();
  } catch (const std::system_error&) {
    DiscardUnfinishedOutput(shared_->job);
    return;
  }
  done.wait_for(kDiscardWaitLimit);
}

void JobThread::Relay(Shared& shared, const std::string& text, float percent) {
  const std::lock_guard<std::mutex> lock(shared.relayMutex);
  JobThread* owner = shared.owner;
  if (owner == nullptr) {
    return;
  }
  const ProgressFilter::Change change = owner->progressFilter_.Update(text, percent);
  if (!change.statusText && !change.barPosition) {
    return;
  }
  owner->loop_.RunOnWindowThread([owner, &change] { owner->showProgress_(change); });
}

void JobThread::StopRelay() {
  // The worker may hold the lock while it waits for the window to take its change, so the window
  // keeps taking events until the lock is free.
  while (!shared_->relayMutex.try_lock()) {
    loop_.ProcessEvents(kRelayPollPeriod);
  }
  shared_->owner = nullptr;
  shared_->relayMutex.unlock();
}

}  // namespace seedcraft
