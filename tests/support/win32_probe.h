#pragma once

#include <windows.h>

#include <string>

namespace seedcraft::testing {

// What a test reads from and does to a real Win32 window, through its messages.

std::string ClassNameOf(HWND window);
// The window's text (WM_GETTEXT) as UTF-8.
std::string TextOf(HWND window);
// Sets the text with WM_SETTEXT, from UTF-8.
void SetText(HWND window, const std::string& text);

// The window's rectangle in its parent's client coordinates.
struct Rectangle {
  int x;
  int y;
  int width;
  int height;
  bool operator==(const Rectangle&) const = default;
};
Rectangle RectangleOf(HWND window);

// Presses Tab (with Shift when `shift`) in the focused control, as the program's event loop sees
// it: the key state of the thread says whether Shift is down. True when the loop took the key.
bool PressTab(HWND mainWindow, bool shift, HWND typesTab = nullptr);

// Clicks a button as the mouse does; its WM_COMMAND has reached the window when this returns.
void Click(HWND button);

// The text of one cell of a report-view list.
std::string CellText(HWND list, int row, int column);

// Takes every message waiting for the thread's windows, without waiting for more.
void PumpMessages();

}  // namespace seedcraft::testing
