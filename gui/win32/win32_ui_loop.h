#pragma once

#include <windows.h>

#include "gui/ui_loop.h"

namespace seedcraft {

// The UI loop of the Win32 frontend, over a message-only window of the window's thread: a
// worker's hand-over is a message sent to it, which the thread takes wherever it takes messages
// (the event loop, a message box, a chooser, ProcessEvents); the ticks are its window timer 0.
// Create it on the window's thread and let it outlive every worker that may still hand over.
class Win32UiLoop : public UiLoop {
 public:
  Win32UiLoop();
  ~Win32UiLoop() override;
  Win32UiLoop(const Win32UiLoop&) = delete;
  Win32UiLoop& operator=(const Win32UiLoop&) = delete;

  void RunOnWindowThread(const std::function<void()>& call) override;
  void Wake() override;
  void StartTicks(std::chrono::milliseconds period, std::function<void()> tick) override;
  void StopTicks() override;
  void ProcessEvents(std::chrono::milliseconds limit) override;
  Clock::time_point Now() const override;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  DWORD threadId_;
  HWND window_ = nullptr;
  std::function<void()> tick_;
};

}  // namespace seedcraft
