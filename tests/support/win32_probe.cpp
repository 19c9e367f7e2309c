/*
 * Reads a real window's properties and acts on it through Win32 calls, handing texts back as
 * UTF-8. The focus, key state and message queue used here are those of the calling thread, so the
 * helpers belong on the thread that made the windows.
 */
#include "tests/support/win32_probe.h"

#include <commctrl.h>

#include "core/platform/wide_text.h"
#include "gui/win32/control_text.h"
#include "gui/win32/main_window.h"

namespace seedcraft::testing {

std::string ClassNameOf(HWND window) {
  wchar_t name[256];
  const int length = GetClassNameW(window, name, 256);
  return platform::Utf8FromWide(std::wstring_view(name, static_cast<std::size_t>(length)));
}

std::string TextOf(HWND window) { return ControlText(window); }

void SetText(HWND window, const std::string& text) { SetControlText(window, text); }

Rectangle RectangleOf(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  // The RECT is passed as two corner points: 110,220 to 190,245 on screen, in a parent whose
  // client area starts at 100,200, gives {10, 20, 80, 25}.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

bool PressTab(HWND mainWindow, bool shift, HWND typesTab) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
  MSG message{};
  message.hwnd = GetFocus();
  message.message = WM_KEYDOWN;
  message.wParam = VK_TAB;
  const bool taken = MoveFocusOnTab(mainWindow, message, typesTab);
  // Shift is let go again, or later keys on this thread would still see it held.
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  return taken;
}

void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

std::string CellText(HWND list, int row, int column) {
  std::wstring text(1024, L'\0');
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text.data();
  item.cchTextMax = static_cast<int>(text.size());
  const auto length = static_cast<std::size_t>(
      SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)));
  // The message returns the characters copied without the closing zero, so the spare buffer is cut
  // off; longer texts stop at 1023 units.
  text.resize(length);
  return platform::Utf8FromWide(text);
}

void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace seedcraft::testing
