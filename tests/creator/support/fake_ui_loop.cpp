/*
 * Passes calls from worker threads to the test's thread and keeps a clock that the test controls.
 * RunOnWindowThread queues a call and blocks its worker until TakePending, reached from
 * ProcessEvents or RunUntil, has run it. The mutex guards the queue, its counters and the wake
 * flag; the ticks, the hook and the clock are used without it.
 */
#include "tests/creator/support/fake_ui_loop.h"

#include <gtest/gtest.h>

namespace seedcraft::testing {
namespace {

using namespace std::chrono_literals;

// How long the test waits in real time for a worker before it calls the wait a hang.
constexpr auto kHangGuard = 60s;

}  // namespace

void FakeUiLoop::RunOnWindowThread(const std::function<void()>& call) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A pointer is enough because the caller stays blocked here until the call has run.
  calls_.push_back(&call);
  // Calls run in queue order, so a count can stand for one call: after three queued calls the next
  // gets ticket 4 and waits until four are done.
  const std::size_t ticket = ++callsQueued_;
  changed_.notify_all();
  changed_.wait(lock, [&] { return callsDone_ >= ticket; });
}

void FakeUiLoop::Wake() {
  const std::lock_guard<std::mutex> lock(mutex_);
  woken_ = true;
  ++wakes_;
  changed_.notify_all();
}

void FakeUiLoop::StartTicks(std::chrono::milliseconds period, std::function<void()> tick) {
  ticking_ = true;
  tickPeriod_ = period;
  tick_ = std::move(tick);
}

void FakeUiLoop::StopTicks() { ticking_ = false; }

void FakeUiLoop::Tick() {
  if (ticking_ && tick_) {
    tick_();
  }
}

bool FakeUiLoop::TakePending() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Several wakes before this point count as one here, while wakes_ keeps their full number.
  bool any = std::exchange(woken_, false);
  while (!calls_.empty()) {
    const std::function<void()>* call = calls_.front();
    calls_.pop_front();
    // The call may itself use Wake, which takes the same mutex and would deadlock if it were still
    // held.
    lock.unlock();
    (*call)();
    lock.lock();
    ++callsDone_;
    changed_.notify_all();
    any = true;
  }
  return any;
}

void FakeUiLoop::ProcessEvents(std::chrono::milliseconds limit) {
  if (onEvents_) {
    // Moved out before it runs, so that the hook can set another one through OnEvents.
    std::function<void()> hook = std::move(onEvents_);
    hook();
  }
  if (TakePending()) {
    return;
  }
  if (timeRuns_) {
    now_ += limit;
    return;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // This wait is in real time and ignores `limit`; the loop's clock stays put when something
    // arrives.
    const bool came =
        changed_.wait_for(lock, kHangGuard, [&] { return woken_ || !calls_.empty(); });
    if (!came) {
      ADD_FAILURE() << "the window waited a minute for a worker that never came";
      now_ += limit;
      return;
    }
  }
  TakePending();
}

void FakeUiLoop::RunUntil(const std::function<bool()>& done) {
  const auto guard = std::chrono::steady_clock::now() + kHangGuard;
  while (!done()) {
    if (TakePending()) {
      continue;
    }
    if (std::chrono::steady_clock::now() > guard) {
      ADD_FAILURE() << "gave up waiting after a minute";
      return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // The short limit makes `done` be asked again even when its answer changes without a
    // notification.
    changed_.wait_for(lock, 5ms, [&] { return woken_ || !calls_.empty(); });
  }
}

int FakeUiLoop::wakes() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return wakes_;
}

std::chrono::milliseconds FakeUiLoop::timePassed() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - start_);
}

}  // namespace seedcraft::testing
