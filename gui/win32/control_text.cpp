/*
 * Moves text between Win32's UTF-16 calls and UTF-8 strings, for controls and for dropped files.
 */
#include "gui/win32/control_text.h"

#include <shellapi.h>

#include "core/platform/wide_text.h"

namespace seedcraft {

std::string ControlText(HWND control) {
  // One more for the terminating null, which the resize to the copied length then cuts off.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return platform::Utf8FromWide(text);
}

void SetControlText(HWND control, const std::string& text) {
  SetWindowTextW(control, platform::WideFromUtf8(text).c_str());
}

std::vector<std::string> TakeDroppedPaths(HDROP drop) {
  std::vector<std::string> paths;
  // This index asks for the number of files instead of a path.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    paths.push_back(platform::Utf8FromWide(path));
  }
  // Frees the drop's memory, so it must follow the last query.
  DragFinish(drop);
  return paths;
}

}  // namespace seedcraft
