// The frontend's UI loop, the same checks for Qt and for Win32.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include "gui/win32/win32_ui_loop.h"
using FrontendLoop = seedcraft::Win32UiLoop;
#else
#include "gui/qt/qt_ui_loop.h"
using FrontendLoop = seedcraft::QtUiLoop;
#endif

namespace seedcraft {
namespace {

using namespace std::chrono_literals;

// The end-of-job check stops the ticks and may start a job of its own: a tick that replaces the
// ticks still runs to its end with what it holds, and the new ticks follow.
TEST(UiLoop, ATickThatStartsNewTicksRunsToItsEndAndTheNewOnesFollow) {
  FrontendLoop loop;
  std::vector<std::string> ticks;
  auto held = std::make_shared<std::string>("first tick, to its end");
  loop.StartTicks(1ms, [&loop, &ticks, held] {
    loop.StartTicks(1ms, [&loop, &ticks] {
      ticks.push_back("new tick");
      loop.StopTicks();
    });
    ticks.push_back(*held);
  });
  held.reset();
  const auto giveUp = loop.Now() + 10s;
  while (ticks.size() < 2 && loop.Now() < giveUp) {
    loop.ProcessEvents(10ms);
  }
  EXPECT_EQ(ticks, (std::vector<std::string>{"first tick, to its end", "new tick"}));
  // Stopped: no tick comes any more.
  loop.ProcessEvents(20ms);
  EXPECT_EQ(ticks.size(), 2u);
}

}  // namespace
}  // namespace seedcraft
