#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <vector>

#include "tests/support/layout_oracle.h"
#include "tests/support/win32_probe.h"

namespace seedcraft::testing {

// One control of a window as the design lists it. An empty class name leaves the class and the
// font to a check of their own (a control that names itself otherwise or answers no WM_GETFONT).
struct ExpectedControl {
  int id;
  std::string className;
  std::string caption;
  Rectangle rectangle;
  DWORD style;    // every bit must be set
  DWORD exStyle;  // WS_EX_CLIENTEDGE or 0
};

inline constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE;
inline constexpr DWORD kLabelStyle = kChildStyle | WS_GROUP;
inline constexpr DWORD kEditStyle = kChildStyle | WS_GROUP | WS_TABSTOP | ES_AUTOHSCROLL;
inline constexpr DWORD kPushStyle = kChildStyle | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP;

// The controls of a window's design as Win32 controls: each kind's class and styles, and the
// extra styles listed for the control. The rich edit's class is left to a check of its own.
std::vector<ExpectedControl> ExpectedWin32Controls(std::span<const OracleControl> oracle);

// The top-level window: its caption, its client size, the caption bar with the close box only,
// shown and centred on the screen, its class taking double clicks.
void ExpectMainWindow(HWND window, const std::string& caption, int clientWidth, int clientHeight);

// Every control of `controls` with its class, caption, rectangle, style and the default GUI
// font, and no control with the identifier after the last.
void ExpectControls(HWND window, const std::vector<ExpectedControl>& controls);

}  // namespace seedcraft::testing
