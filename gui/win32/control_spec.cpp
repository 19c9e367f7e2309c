/*
 * Turns a table of control descriptions into child windows of one parent, stopping at the first
 * that fails.
 */
#include "gui/win32/control_spec.h"

namespace seedcraft {

bool CreateControls(HWND parent, std::span<const ControlSpec> controls) {
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  // A stock font, shared by the controls and never deleted.
  const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
  for (const ControlSpec& wanted : controls) {
    const HWND control = CreateWindowExW(
        wanted.exStyle, wanted.className, wanted.caption, WS_CHILD | WS_VISIBLE | wanted.style,
        wanted.x, wanted.y, wanted.width, wanted.height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(wanted.id)), instance, nullptr);
    // Controls made before the failure stay, and go with the parent.
    if (control == nullptr) return false;
    SendMessageW(control, WM_SETFONT, font, FALSE);
  }
  return true;
}

}  // namespace seedcraft
