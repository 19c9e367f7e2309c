#include "tests/support/win32_layout_check.h"

#include <gtest/gtest.h>

namespace seedcraft::testing {

void ExpectMainWindow(HWND window, const std::string& caption, int clientWidth, int clientHeight) {
  EXPECT_EQ(TextOf(window), caption);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, clientWidth);
  EXPECT_EQ(client.bottom, clientHeight);
  const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), DWORD{WS_CAPTION | WS_SYSMENU});
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
  EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  EXPECT_TRUE(IsWindowVisible(window));
  RECT outer;
  GetWindowRect(window, &outer);
  EXPECT_NEAR((outer.left + outer.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((outer.top + outer.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
  const auto classStyle = static_cast<UINT>(GetClassLongPtrW(window, GCL_STYLE));
  EXPECT_EQ(classStyle & CS_DBLCLKS, UINT{CS_DBLCLKS});
}

void ExpectControls(HWND window, const std::vector<ExpectedControl>& controls) {
  const auto font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (const ExpectedControl& expected : controls) {
    SCOPED_TRACE("control " + std::to_string(expected.id));
    const HWND control = GetDlgItem(window, expected.id);
    ASSERT_NE(control, nullptr);
    if (!expected.className.empty()) {
      EXPECT_EQ(ClassNameOf(control), expected.className);
      EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), font);
    }
    EXPECT_EQ(TextOf(control), expected.caption);
    EXPECT_EQ(RectangleOf(control), expected.rectangle);
    const auto style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    EXPECT_EQ(style & expected.style, expected.style);
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(control, GWL_EXSTYLE));
    EXPECT_EQ(exStyle & WS_EX_CLIENTEDGE, expected.exStyle);
  }
  EXPECT_EQ(GetDlgItem(window, controls.back().id + 1), nullptr);
}

}  // namespace seedcraft::testing
