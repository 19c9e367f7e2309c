#include "gui/win32/dpi_scale.h"

#include <algorithm>

namespace seedcraft {
namespace {

// DEFAULT_GUI_FONT is the shell's 8-point font. Its pixel height is made for the system's DPI and
// rounded there, so the points are not read back from it.
constexpr int kFontPoints = 8;

// Functions of Windows 10 (1607 and later), looked up where they are needed: the programs still
// start on older systems, which scale every window to the system's DPI.
template <typename Function>
Function User32Function(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 != nullptr ? reinterpret_cast<Function>(
                                 reinterpret_cast<void (*)()>(GetProcAddress(user32, name)))
                           : nullptr;
}

int SystemDpi() {
  static const auto getDpiForSystem = User32Function<UINT(WINAPI*)()>("GetDpiForSystem");
  if (getDpiForSystem != nullptr) return static_cast<int>(getDpiForSystem());
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kLayoutDpi;
}

}  // namespace

int WindowDpi(HWND window) {
  static const auto getDpiForWindow = User32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
  if (getDpiForWindow != nullptr) {
    const auto dpi = static_cast<int>(getDpiForWindow(window));
    if (dpi > 0) return dpi;
  }
  return SystemDpi();
}

RECT ScaleToDpi(const ControlRect& rect, int dpi) {
  const int left = ScaleToDpi(rect.x, dpi);
  const int top = ScaleToDpi(rect.y, dpi);
  // Both edges are scaled, so that controls that meet at 96 DPI still meet.
  return {left, top, ScaleToDpi(rect.x + rect.width, dpi), ScaleToDpi(rect.y + rect.height, dpi)};
}

SIZE WindowSizeAtDpi(HWND window, int clientWidth, int clientHeight, int dpi) {
  static const auto adjustForDpi =
      User32Function<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
  const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
  RECT outer{0, 0, ScaleToDpi(clientWidth, dpi), ScaleToDpi(clientHeight, dpi)};
  if (adjustForDpi != nullptr) {
    adjustForDpi(&outer, style, FALSE, exStyle, static_cast<UINT>(dpi));
  } else {
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  }
  return {outer.right - outer.left, outer.bottom - outer.top};
}

void FitClientToDpi(HWND window, int clientWidth, int clientHeight, int dpi) {
  const SIZE outer = WindowSizeAtDpi(window, clientWidth, clientHeight, dpi);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int width = std::min<int>(outer.cx, screenWidth);
  const int height = std::min<int>(outer.cy, screenHeight);
  SetWindowPos(window, nullptr, (screenWidth - width) / 2, (screenHeight - height) / 2, width,
               height, SWP_NOZORDER | SWP_NOACTIVATE);
}

DpiFont::DpiFont(int dpi) : font_(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))) {
  LOGFONTW face{};
  if (GetObjectW(font_, sizeof face, &face) == 0) return;
  const int height = -MulDiv(kFontPoints, dpi, 72);
  if (height == face.lfHeight) return;
  face.lfHeight = height;
  face.lfWidth = 0;
  if (const HFONT scaled = CreateFontIndirectW(&face)) {
    font_ = scaled;
    owned_ = true;
  }
}

DpiFont::~DpiFont() {
  if (owned_) DeleteObject(font_);
}

}  // namespace seedcraft
