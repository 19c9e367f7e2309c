#include "gui/win32/control_spec.h"

namespace seedcraft {

bool CreateControls(HWND parent, std::span<const ControlSpec> controls) {
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
  for (const ControlSpec& spec : controls) {
    const HWND control = CreateWindowExW(
        spec.exStyle, spec.className, spec.caption, WS_CHILD | WS_VISIBLE | spec.style, spec.x,
        spec.y, spec.width, spec.height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), instance, nullptr);
    if (control == nullptr) return false;
    SendMessageW(control, WM_SETFONT, font, FALSE);
  }
  return true;
}

}  // namespace seedcraft
