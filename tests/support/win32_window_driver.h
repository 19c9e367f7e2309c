#pragma once

#include <windows.h>

#include "tests/support/window_driver.h"

namespace seedcraft::testing {

// Drives a real Win32 window in this process through the messages the system and the program's
// event loop would send it: WM_SETTEXT and WM_GETTEXT, BM_CLICK, WM_DROPFILES with a drop built
// as the shell builds one, the keys through the loop's dialog keys and then to the focused
// control. Controls are found by their identifiers in the layout.
class Win32WindowDriver : public WindowDriver {
 public:
  // `typesTab`: the control that the program's loop leaves a plain Tab to (none: every Tab moves
  // the focus).
  Win32WindowDriver(HWND window, const WindowLayout& layout, HWND typesTab = nullptr);

  std::string Text(const char* role) const override;
  void SetText(const char* role, const std::string& text) override;
  bool IsChecked(const char* role) const override;
  bool IsEnabled(const char* role) const override;
  int SelectedItem(const char* role) const override;
  void SelectItem(const char* role, int index) override;
  int Position(const char* role) const override;
  Rows RowsOf(const char* role) const override;
  void Click(const char* role) override;
  void Drop(const std::vector<std::string>& paths, const char* role = nullptr) override;
  bool Close() override;
  void Focus(const char* role) override;
  std::string FocusedRole() const override;
  void Press(Key key) override;
  void Type(const std::string& text) override;
  bool RunUntil(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = std::chrono::minutes(2)) override;

 protected:
  HWND Control(const char* role) const;

 private:
  HWND window_;
  const WindowLayout& layout_;
  HWND typesTab_;
};

}  // namespace seedcraft::testing
