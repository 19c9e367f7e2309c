/*
 * Brings work from other threads, wake-ups and timer ticks to one thread through the messages of a
 * hidden window. Procedure finds its object through the window's user data, set after creation and
 * cleared before destruction; without it, messages get default handling.
 */
#include "gui/win32/win32_ui_loop.h"

#include <utility>

namespace seedcraft {
namespace {

constexpr wchar_t kClassName[] = L"SeedcraftUiLoop";
constexpr UINT kRunMessage = WM_APP;
constexpr UINT kWakeMessage = WM_APP + 1;
constexpr UINT_PTR kTickTimer = 0;

}  // namespace

Win32UiLoop::Win32UiLoop() : threadId_(GetCurrentThreadId()) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // The class is registered once per process; a later object finds it and only creates its window.
  if (!GetClassInfoExW(instance, kClassName, &windowClass)) {
    windowClass.lpfnWndProc = &Win32UiLoop::Procedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
  }
  window_ =
      CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// A worker still blocked in a hand-over is let go: SendMessageW to a destroyed window returns.
Win32UiLoop::~Win32UiLoop() {
  if (window_ != nullptr) {
    // Cleared first, so that messages sent during the destruction do not reach this object.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void Win32UiLoop::RunOnWindowThread(const std::function<void()>& call) {
  if (GetCurrentThreadId() == threadId_) {
    call();
    return;
  }
  // Returns only after the window's thread has run the call, which is why a pointer to the
  // caller's function is enough.
  SendMessageW(window_, kRunMessage, 0, reinterpret_cast<LPARAM>(&call));
}

void Win32UiLoop::Wake() { PostMessageW(window_, kWakeMessage, 0, 0); }

void Win32UiLoop::StartTicks(std::chrono::milliseconds period, std::function<void()> tick) {
  // Belongs on the window's thread, which owns the timer and reads tick_ without a lock. The fixed
  // timer number makes a second start replace the first.
  tick_ = std::move(tick);
  SetTimer(window_, kTickTimer, static_cast<UINT>(period.count()), nullptr);
}

void Win32UiLoop::StopTicks() { KillTimer(window_, kTickTimer); }

void Win32UiLoop::ProcessEvents(std::chrono::milliseconds limit) {
  // MWMO_INPUTAVAILABLE also ends the wait for input already seen but still queued, which would
  // otherwise wait out the limit.
  MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(limit.count()), QS_ALLINPUT,
                              MWMO_INPUTAVAILABLE);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The program's own loop still has to see it and end.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

UiLoop::Clock::time_point Win32UiLoop::Now() const { return Clock::now(); }

LRESULT CALLBACK Win32UiLoop::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<Win32UiLoop*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr) {
    if (message == kRunMessage) {
      (*reinterpret_cast<const std::function<void()>*>(lParam))();
      return 0;
    }
    if (message == WM_TIMER && wParam == kTickTimer) {
      // A copy: the tick may start new ticks, which replaces the one running.
      const std::function<void()> tick = self->tick_;
      if (tick) tick();
      return 0;
    }
    // Nothing to do: its arrival alone has ended the wait.
    if (message == kWakeMessage) return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace seedcraft
