#pragma once

#include <chrono>
#include <functional>

namespace seedcraft {

// What a window's presenter needs of its frontend's event loop, without any GUI toolkit: a worker
// thread hands changes of the window to the window's thread and waits for them, the window ticks
// on a period, and a bounded wait keeps taking the window's events. Every member but
// RunOnWindowThread and Wake is called on the window's thread.
class UiLoop {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~UiLoop() = default;

  // Runs `call` on the window's thread and returns once it has run there. Called on the window's
  // thread itself, it runs at once. The call is taken whenever the window's thread takes events:
  // in the main loop, inside a modal dialog and in ProcessEvents.
  virtual void RunOnWindowThread(const std::function<void()>& call) = 0;
  // Ends a wait of ProcessEvents early. Any thread.
  virtual void Wake() = 0;

  // Calls `tick` every `period` until StopTicks; starting again replaces the earlier ticks.
  virtual void StartTicks(std::chrono::milliseconds period, std::function<void()> tick) = 0;
  virtual void StopTicks() = 0;

  // Handles the window's pending events and hand-overs; when there are none, waits for the first
  // for at most `limit`, or until Wake.
  virtual void ProcessEvents(std::chrono::milliseconds limit) = 0;
  // The clock by which waits on this loop are bounded.
  virtual Clock::time_point Now() const = 0;
};

}  // namespace seedcraft
