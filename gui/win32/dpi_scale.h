#pragma once

#include <windows.h>

#include "gui/window_layout.h"

namespace seedcraft {

// The layouts are in pixels at 96 DPI; a window shows them at its own DPI.
inline constexpr int kLayoutDpi = 96;

// The DPI of the monitor a window is on (GetDpiForWindow where the system has it), or the
// system's DPI on systems without per-monitor DPI.
int WindowDpi(HWND window);

// A length of the layout at `dpi`.
inline int ScaleToDpi(int length, int dpi) { return MulDiv(length, dpi, kLayoutDpi); }
RECT ScaleToDpi(const ControlRect& rect, int dpi);

// Sizes a window so that its client area is the layout's client size at the window's DPI, and
// centres it on the screen, cut down to the screen's size where it is larger.
void FitClientToDpi(HWND window, int clientWidth, int clientHeight, int dpi);

// The default GUI font's face and point size at a DPI: the stock font itself where it has that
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
