#pragma once

#include <windows.h>

#include <span>

namespace seedcraft {

// One child control of a window: its class, identifier, caption and rectangle in client pixels,
// and its styles beyond WS_CHILD | WS_VISIBLE. Both windows are tables of these.
struct ControlSpec {
  int id;
  const wchar_t* className;
  const wchar_t* caption;
  int x;
  int y;
  int width;
  int height;
  DWORD style;
  DWORD exStyle = 0;
};

// Every static text: left-aligned unless the table adds SS_RIGHT.
inline constexpr DWORD kStaticStyle = WS_GROUP;
inline constexpr DWORD kEditStyle = WS_GROUP | WS_TABSTOP | ES_AUTOHSCROLL;
inline constexpr DWORD kPushButtonStyle = BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP;
inline constexpr DWORD kGroupBoxStyle = BS_GROUPBOX | WS_GROUP;
inline constexpr DWORD kCheckBoxStyle = BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP;

// Creates the controls in table order, which is also the Tab order, each with the default GUI
// font. False when one of them could not be created.
bool CreateControls(HWND parent, std::span<const ControlSpec> controls);

}  // namespace seedcraft
