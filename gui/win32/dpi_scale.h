#pragma once

#include <windows.h>

#include "gui/window_layout.h"

namespace seedcraft {

// The layouts are in pixels at 96 DPI; a window shows them at its own DPI.
inline constexpr int kLayoutDpi = 96;

// WM_GETDPISCALEDSIZE, which Windows 10 (1703 and later) sends before WM_DPICHANGED; the headers
// leave it out for the older systems the programs also run on.
inline constexpr UINT kGetDpiScaledSizeMessage = 0x02E4;

// The DPI of the monitor a window is on (GetDpiForWindow where the system has it), or the
// system's DPI on systems without per-monitor DPI.
int WindowDpi(HWND window);

// A length of the layout at `dpi`.
inline int ScaleToDpi(int length, int dpi) { return MulDiv(length, dpi, kLayoutDpi); }
RECT ScaleToDpi(const ControlRect& rect, int dpi);

// The outer size of `window`, with its own styles, whose client area is the layout's client size
// at `dpi`.
SIZE WindowSizeAtDpi(HWND window, int clientWidth, int clientHeight, int dpi);

// Sizes a window so that its client area is the layout's client size at the window's DPI, and
// centres it on the screen, cut down to the screen's size where it is larger.
void FitClientToDpi(HWND window, int clientWidth, int clientHeight, int dpi);

// The default GUI font's face at 8 points and a DPI: the stock font itself where it has that
// height, a font of its own at any other. Owns what it made.
class DpiFont {
 public:
  explicit DpiFont(int dpi);
  ~DpiFont();
  DpiFont(const DpiFont&) = delete;
  DpiFont& operator=(const DpiFont&) = delete;

  HFONT handle() const { return font_; }

 private:
  HFONT font_;
  bool owned_ = false;
};

}  // namespace seedcraft
