/*
 * Checks real Win32 windows against the same design rows that the layout check uses.
 * ExpectedWin32Controls() turns each row into the window class, styles and rectangle the system
 * should report, and ExpectControls() looks up each control by its identifier and compares.
 * ExpectMainWindow() checks the frame around them on its own: caption, client size, styles and
 * position on the screen.
 */
#include "tests/support/win32_layout_check.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <richedit.h>

namespace seedcraft::testing {

std::vector<ExpectedControl> ExpectedWin32Controls(std::span<const OracleControl> oracle) {
  std::vector<ExpectedControl> controls;
  for (const OracleControl& control : oracle) {
    // Starts with no class name and no styles; the branches below fill in what the kind calls for.
    // The rectangle is taken over unscaled from the design.
    ExpectedControl expected{
        control.id, "", control.caption, {control.x, control.y, control.width, control.height},
        0,          0};
    if (control.Is("static text")) {
      expected.className = "Static";
      expected.style = kLabelStyle;
      if (control.Has("SS_RIGHT")) expected.style |= SS_RIGHT;
      if (control.Has("SS_LEFTNOWORDWRAP")) expected.style |= SS_LEFTNOWORDWRAP;
    } else if (control.Is("option button")) {
      expected.className = "Button";
      // Created with WS_TABSTOP, which the system takes from an option button whenever another of
      // its group is checked: the group's tab stop is its checked button, the first at start.
      expected.style = kChildStyle | BS_AUTORADIOBUTTON;
      if (control.Has("WS_GROUP")) expected.style |= WS_GROUP | WS_TABSTOP;
    } else if (control.Is("edit")) {
      expected.className = "Edit";
      expected.style = kEditStyle;
      if (control.Has("ES_READONLY")) expected.style |= ES_READONLY;
      // A multi-line edit is also expected to scroll: its row names only ES_MULTILINE, and the two
      // scrolling styles follow from it.
      if (control.Has("ES_MULTILINE")) expected.style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
      expected.exStyle = WS_EX_CLIENTEDGE;
    } else if (control.Is("push button")) {
      expected.className = "Button";
      expected.style = kPushStyle;
    } else if (control.Is("group box")) {
      expected.className = "Button";
      expected.style = kChildStyle | BS_GROUPBOX | WS_GROUP;
    } else if (control.Is("check box")) {
      expected.className = "Button";
      expected.style = kChildStyle | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP;
    } else if (control.Is("combo box")) {
      expected.className = "ComboBox";
      // The control hands WS_BORDER and WS_VSCROLL on to its drop-down list.
      expected.style = kChildStyle | CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP;
    } else if (control.Is("progress bar")) {
      expected.className = "msctls_progress32";
      expected.style = kChildStyle | PBS_SMOOTH;
    } else if (control.Is("rich edit")) {
      // With visual styles on it has no edge of its own. It keeps WS_VSCROLL and WS_HSCROLL only
      // while its text needs the bars.
      expected.style = kChildStyle | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                       ES_NOHIDESEL | ES_WANTRETURN;
    } else if (control.Is("list view")) {
      expected.className = "SysListView32";
      expected.style = kChildStyle | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHAREIMAGELISTS;
      expected.exStyle = WS_EX_CLIENTEDGE;
    } else {
      ADD_FAILURE() << "no Win32 control for a " << control.kind;
    }
    controls.push_back(expected);
  }
  return controls;
}

void ExpectMainWindow(HWND window, const std::string& caption, int clientWidth, int clientHeight) {
  EXPECT_EQ(TextOf(window), caption);
  RECT client;
  GetClientRect(window, &client);
  // A client rectangle starts at 0,0, so its right and bottom are the width and height.
  EXPECT_EQ(client.right, clientWidth);
  EXPECT_EQ(client.bottom, clientHeight);
  const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  // Compared with the whole mask because WS_CAPTION is made of two bits, and one of them alone
  // would pass a test for nonzero.
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), DWORD{WS_CAPTION | WS_SYSMENU});
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
  EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  EXPECT_TRUE(IsWindowVisible(window));
  RECT outer;
  GetWindowRect(window, &outer);
  // Centred within a pixel, compared doubled so that no halving rounds the difference away.
  EXPECT_NEAR(outer.left + outer.right, GetSystemMetrics(SM_CXSCREEN), 2);
  EXPECT_NEAR(outer.top + outer.bottom, GetSystemMetrics(SM_CYSCREEN), 2);
  const auto classStyle = static_cast<UINT>(GetClassLongPtrW(window, GCL_STYLE));
  EXPECT_EQ(classStyle & CS_DBLCLKS, UINT{CS_DBLCLKS});
}

// The list must not be empty, as the last check reads its final entry.
void ExpectControls(HWND window, const std::vector<ExpectedControl>& controls) {
  const auto font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (const ExpectedControl& expected : controls) {
    SCOPED_TRACE("control " + std::to_string(expected.id));
    const HWND control = GetDlgItem(window, expected.id);
    // A missing control ends the whole check, since the calls below need a valid handle; later
    // controls are then not looked at.
    ASSERT_NE(control, nullptr);
    if (!expected.className.empty()) {
      EXPECT_EQ(ClassNameOf(control), expected.className);
      // Comparing handles is enough, because the stock font is one shared object.
      EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), font);
    }
    EXPECT_EQ(TextOf(control), expected.caption);
    EXPECT_EQ(RectangleOf(control), expected.rectangle);
    const auto style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    // Only missing styles fail: bits the control has beyond the expected ones are accepted. The
    // client edge below is compared both ways, so an edge that was not expected fails too.
    EXPECT_EQ(style & expected.style, expected.style);
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(control, GWL_EXSTYLE));
    EXPECT_EQ(exStyle & WS_EX_CLIENTEDGE, expected.exStyle);
  }
  // Probes just the identifier after the last entry's: if that is 1010, no control 1011 may exist.
  EXPECT_EQ(GetDlgItem(window, controls.back().id + 1), nullptr);
}

}  // namespace seedcraft::testing
