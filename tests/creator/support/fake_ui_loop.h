#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "gui/ui_loop.h"

namespace seedcraft::testing {

// A UI loop driven by the test, which plays the window's thread: hand-overs from a worker wait
// until the test takes them, ticks come only when the test calls Tick, and the loop's clock moves
// only inside a wait that finds nothing to do while the test lets time run.
class FakeUiLoop : public UiLoop {
 public:
  void RunOnWindowThread(const std::function<void()>& call) override;
  void Wake() override;
  void StartTicks(std::chrono::milliseconds period, std::function<void()> tick) override;
  void StopTicks() override;
  void ProcessEvents(std::chrono::milliseconds limit) override;
  Clock::time_point Now() const override { return now_; }

  bool ticking() const { return ticking_; }
  std::chrono::milliseconds tickPeriod() const { return tickPeriod_; }
  // One tick of the periodic timer, when it runs.
  void Tick();
  // Takes hand-overs until `done` answers true. Fails the test after a minute without it.
  void RunUntil(const std::function<bool()>& done);
  // With time running, a wait in ProcessEvents that finds nothing to do moves the clock on by
  // its limit at once instead of waiting for the worker: for a worker that is known to be stuck.
  void LetTimeRun(bool run) { timeRuns_ = run; }
  // How often Wake was called.
  int wakes() const;
  // How far the clock has moved.
  std::chrono::milliseconds timePassed() const;
  // Runs `hook` once, at the next ProcessEvents: what the user does while the program waits.
  void OnEvents(std::function<void()> hook) { onEvents_ = std::move(hook); }

 private:
  // Runs the queued hand-overs; true when any ran or a wake came.
  bool TakePending();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<const std::function<void()>*> calls_;
  std::size_t callsDone_ = 0;
  std::size_t callsQueued_ = 0;
  bool woken_ = false;
  int wakes_ = 0;

  bool ticking_ = false;
  std::chrono::milliseconds tickPeriod_{0};
  std::function<void()> tick_;
  bool timeRuns_ = false;
  const Clock::time_point start_ = Clock::time_point{} + std::chrono::hours(1);
  Clock::time_point now_ = start_;
  std::function<void()> onEvents_;
};

}  // namespace seedcraft::testing
