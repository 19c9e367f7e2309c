#include "tests/support/win32_window_driver.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>

#include "core/platform/wide_text.h"
#include "gui/win32/main_window.h"
#include "tests/support/win32_probe.h"

namespace seedcraft::testing {
namespace {

// The rich edit hands its lines back with CR LF between them.
std::string WithLineFeeds(const std::string& text) {
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  return lines;
}

// Holds Shift and Ctrl down as asked, as far as the thread's key state tells, while it lives.
class ModifiersHeld {
 public:
  ModifiersHeld(bool shift, bool control) { Set(shift, control); }
  ~ModifiersHeld() { Set(false, false); }
  ModifiersHeld(const ModifiersHeld&) = delete;
  ModifiersHeld& operator=(const ModifiersHeld&) = delete;

 private:
  static void Set(bool shift, bool control) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = control ? 0x80 : 0;
    SetKeyboardState(keys);
  }
};

}  // namespace

Win32WindowDriver::Win32WindowDriver(HWND window, const WindowLayout& layout, HWND typesTab)
    : window_(window), layout_(layout), typesTab_(typesTab) {}

HWND Win32WindowDriver::Control(const char* role) const {
  const HWND control = GetDlgItem(window_, ControlByRole(layout_, role).id);
  EXPECT_NE(control, nullptr) << role;
  return control;
}

std::string Win32WindowDriver::Text(const char* role) const {
  return WithLineFeeds(TextOf(Control(role)));
}

void Win32WindowDriver::SetText(const char* role, const std::string& text) {
  std::string breaks;
  for (const char character : text) {
    if (character == '\n') breaks += '\r';
    breaks += character;
  }
  testing::SetText(Control(role), breaks);
}

bool Win32WindowDriver::IsChecked(const char* role) const {
  return SendMessageW(Control(role), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Win32WindowDriver::IsEnabled(const char* role) const {
  return IsWindowEnabled(Control(role)) != FALSE;
}

int Win32WindowDriver::SelectedItem(const char* role) const {
  const LRESULT selected = SendMessageW(Control(role), CB_GETCURSEL, 0, 0);
  return selected == CB_ERR ? -1 : static_cast<int>(selected);
}

// CB_SETCURSEL sends no notification; a pick from the list does.
void Win32WindowDriver::SelectItem(const char* role, int index) {
  const HWND combo = Control(role);
  SendMessageW(combo, CB_SETCURSEL, index, 0);
  SendMessageW(window_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
}

int Win32WindowDriver::Position(const char* role) const {
  return static_cast<int>(SendMessageW(Control(role), PBM_GETPOS, 0, 0));
}

WindowDriver::Rows Win32WindowDriver::RowsOf(const char* role) const {
  const HWND list = Control(role);
  Rows rows;
  const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    rows.emplace_back(CellText(list, row, 0), CellText(list, row, 1));
  }
  return rows;
}

void Win32WindowDriver::Click(const char* role) { testing::Click(Control(role)); }

// The block the shell hands over: DROPFILES, then the wide paths, each ended by a zero, and one
// zero more. The window owns it from here and releases it with DragFinish.
void Win32WindowDriver::Drop(const std::vector<std::string>& paths, const char* role) {
  std::wstring names;
  for (const std::string& path : paths) {
    names += platform::WideFromUtf8(path);
    names += L'\0';
  }
  names += L'\0';
  const std::size_t bytes = names.size() * sizeof(wchar_t);
  const HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + bytes);
  ASSERT_NE(block, nullptr);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  if (role != nullptr) {
    const Rectangle place = RectangleOf(Control(role));
    drop->pt = {place.x + place.width / 2, place.y + place.height / 2};
  }
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), bytes);
  GlobalUnlock(block);
  SendMessageW(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
}

// The program ends its loop when the window posts the quit; taking the quit here keeps it from
// ending the loops of the tests that follow.
bool Win32WindowDriver::Close() {
  SendMessageW(window_, WM_CLOSE, 0, 0);
  MSG quit;
  return PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

void Win32WindowDriver::Focus(const char* role) { SetFocus(Control(role)); }

std::string Win32WindowDriver::FocusedRole() const {
  for (HWND focus = GetFocus(); focus != nullptr; focus = GetParent(focus)) {
    if (GetParent(focus) == window_) {
      return RoleOfId(layout_, GetDlgCtrlID(focus));
    }
  }
  return {};
}

// The loop takes Tab, the arrows and Enter as a dialog does; a key it leaves goes to the focused
// control, a character key with its character.
void Win32WindowDriver::Press(Key key) {
  UINT code = 0;
  wchar_t character = 0;
  switch (key) {
    case Key::Tab:
    case Key::ShiftTab:
    case Key::CtrlTab:
    case Key::CtrlShiftTab:
      code = VK_TAB;
      character = L'\t';
      break;
    case Key::Left:
      code = VK_LEFT;
      break;
    case Key::Right:
      code = VK_RIGHT;
      break;
    case Key::Enter:
      code = VK_RETURN;
      character = L'\r';
      break;
  }
  const ModifiersHeld modifiers(key == Key::ShiftTab || key == Key::CtrlShiftTab,
                                key == Key::CtrlTab || key == Key::CtrlShiftTab);
  MSG message{};
  message.hwnd = GetFocus();
  message.message = WM_KEYDOWN;
  message.wParam = code;
  message.lParam = 1;
  if (message.hwnd == nullptr || TakeDialogKey(window_, message, typesTab_)) return;
  SendMessageW(message.hwnd, WM_KEYDOWN, code, 1);
  if (character != 0) SendMessageW(message.hwnd, WM_CHAR, character, 1);
  SendMessageW(message.hwnd, WM_KEYUP, code, 0xC0000001);
}

void Win32WindowDriver::Type(const std::string& text) {
  const HWND focus = GetFocus();
  ASSERT_NE(focus, nullptr) << "nothing has the focus to type into";
  for (const wchar_t unit : platform::WideFromUtf8(text)) {
    SendMessageW(focus, WM_CHAR, unit, 1);
  }
}

bool Win32WindowDriver::RunUntil(const std::function<bool()>& condition,
                                 std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    PumpMessages();
  }
  return true;
}

}  // namespace seedcraft::testing
