#pragma once

#include <QObject>
#include <QTimer>

#include "gui/ui_loop.h"

namespace seedcraft {

// The UI loop of the Qt frontend. Create it on the window's thread and let it outlive whatever
// hands calls to it.
class QtUiLoop : public UiLoop {
 public:
  QtUiLoop();

  void RunOnWindowThread(const std::function<void()>& call) override;
  void Wake() override;
  void StartTicks(std::chrono::milliseconds period, std::function<void()> tick) override;
  void StopTicks() override;
  void ProcessEvents(std::chrono::milliseconds limit) override;
  Clock::time_point Now() const override;

 private:
  // The receiver of the hand-overs, living on the window's thread. A hand-over still queued when
  // it goes is dropped, and Qt then lets the waiting worker go.
  QObject receiver_;
  QTimer ticks_;
  std::function<void()> tick_;
};

}  // namespace seedcraft
