#include "gui/qt/qt_ui_loop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace seedcraft {

QtUiLoop::QtUiLoop() {
  QObject::connect(&ticks_, &QTimer::timeout, &receiver_, [this] {
    // A copy: the tick may start new ticks, which replaces the one running.
    const std::function<void()> tick = tick_;
    if (tick) {
      tick();
    }
  });
}

void QtUiLoop::RunOnWindowThread(const std::function<void()>& call) {
  if (QThread::currentThread() == receiver_.thread()) {
    call();
    return;
  }
  QMetaObject::invokeMethod(
      &receiver_, [&call] { call(); }, Qt::BlockingQueuedConnection);
}

void QtUiLoop::Wake() {
  // Any posted event ends the wait for more events.
  QMetaObject::invokeMethod(
      &receiver_, [] {}, Qt::QueuedConnection);
}

void QtUiLoop::StartTicks(std::chrono::milliseconds period, std::function<void()> tick) {
  tick_ = std::move(tick);
  ticks_.start(period);
}

void QtUiLoop::StopTicks() { ticks_.stop(); }

void QtUiLoop::ProcessEvents(std::chrono::milliseconds limit) {
  // Events are taken by hand rather than by a nested event loop: while the application quits, such
  // a loop returns at once, and a wait built on it would no longer deliver the hand-over that a
  // worker is blocked on.
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.start(limit);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

UiLoop::Clock::time_point QtUiLoop::Now() const { return Clock::now(); }

}  // namespace seedcraft
