// The focus of a program's window across its deactivation, with windows of this process: the
// control that had it gets it back, and the first Tab stop does when that control can no longer
// take it.
#include <windows.h>
#include <gtest/gtest.h>

#include "gui/win32/main_window.h"

namespace seedcraft {
namespace {

constexpr int kFirst = 1;
constexpr int kSecond = 2;

// Two push buttons, both Tab stops, the second focused when shown.
class TwoButtonWindow : public MainWindow {
 public:
  bool Open() {
    if (!CreateHidden(L"SeedcraftTwoButtonWindow", L"Two buttons", 200, 80)) return false;
    for (const int id : {kFirst, kSecond}) {
      if (CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                          10 + 90 * (id - 1), 10, 80, 25, hwnd(),
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          GetModuleHandleW(nullptr), nullptr) == nullptr) {
        return false;
      }
    }
    Show(kSecond);
    return true;
  }
};

void Activate(const TwoButtonWindow& window) {
  SetForegroundWindow(window.hwnd());
  SetActiveWindow(window.hwnd());
  ASSERT_EQ(GetActiveWindow(), window.hwnd());
}

// Another window comes to the front and goes, as a message box does.
TEST(MainWindowFocusTest, ComesBackToItsControlOrElseToTheFirstTabStop) {
  TwoButtonWindow window;
  TwoButtonWindow other;
  ASSERT_TRUE(window.Open());
  ASSERT_TRUE(other.Open());
  Activate(window);
  Activate(other);
  Activate(window);
  EXPECT_EQ(GetFocus(), window.Control(kSecond));

  Activate(other);
  EnableWindow(window.Control(kSecond), FALSE);
  Activate(window);
  EXPECT_EQ(GetFocus(), window.Control(kFirst));
}

}  // namespace
}  // namespace seedcraft
