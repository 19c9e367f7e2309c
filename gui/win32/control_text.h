#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace seedcraft {

// A control's text in UTF-8, and back.
std::string ControlText(HWND control);
void SetControlText(HWND control, const std::string& text);

// The paths of files dropped on a window, in UTF-8; the drop is finished and released.
std::vector<std::string> TakeDroppedPaths(HDROP drop);

}  // namespace seedcraft
