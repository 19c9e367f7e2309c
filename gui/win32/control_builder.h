#pragma once

#include <windows.h>

#include <memory>

#include "gui/win32/dpi_scale.h"
#include "gui/window_layout.h"

namespace seedcraft {

// A window's controls, made from its layout with the classes and styles of their kinds and
// flags, at the window's DPI: every rectangle and the font follow the DPI, and follow it again
// when the window moves to a monitor of another DPI.
class LaidOutControls {
 public:
  explicit LaidOutControls(const WindowLayout& layout) : layout_(layout) {}

  // Creates the controls at the window's DPI in layout order, which is also the Tab order. A rich
  // edit gets `richEditClass`, with the sunken edge of its own only while visual styles are off.
  // False when one of them could not be created.
  bool Create(HWND window, const wchar_t* richEditClass = nullptr);

  // WM_DPICHANGED: the window takes the rectangle the system suggests, and every control its
  // rectangle and font at the new DPI.
  void ChangeDpi(HWND window, int dpi, const RECT& suggested);

  // The DPI the controls are laid out for.
  int dpi() const { return dpi_; }
  int Scale(int length) const { return ScaleToDpi(length, dpi_); }

 private:
  // Places every control and gives it the font; a combo box's closed height follows.
  void LayOut(HWND window) const;

  const WindowLayout& layout_;
  int dpi_ = kLayoutDpi;
  std::unique_ptr<DpiFont> font_;
};

}  // namespace seedcraft
