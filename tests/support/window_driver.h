#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/window_layout.h"

namespace seedcraft::testing {

// The keys a scenario presses in the focused control.
enum class Key { Tab, ShiftTab, CtrlTab, CtrlShiftTab, Left, Right, Enter };

// One real window of either frontend, driven as its user drives it and read as its user reads
// it, without any GUI toolkit in sight: the scenario tests run through this on Qt and on Win32
// alike. Controls are named by their role in the window's layout; texts are UTF-8, with line
// feeds between lines whatever breaks the control itself hands back. Dialogs are answered
// through the fake dialog service the window was given.
class WindowDriver {
 public:
  using Rows = std::vector<std::pair<std::string, std::string>>;

  virtual ~WindowDriver() = default;

  // A text control's text: an edit, the trackers box, a label.
  virtual std::string Text(const char* role) const = 0;
  // Replaces the whole text of an edit or text box, as setting the control's text does.
  virtual void SetText(const char* role, const std::string& text) = 0;
  virtual bool IsChecked(const char* role) const = 0;
  virtual bool IsEnabled(const char* role) const = 0;
  // A combo box's selected item, and picking one as the user does from its list.
  virtual int SelectedItem(const char* role) const = 0;
  virtual void SelectItem(const char* role, int index) = 0;
  // A progress bar's position.
  virtual int Position(const char* role) const = 0;
  // A two-column list's rows, each cell's text.
  virtual Rows RowsOf(const char* role) const = 0;

  // A click of the mouse on a button, check box or option button; what it starts has run when
  // this returns.
  virtual void Click(const char* role) = 0;
  // Local paths dragged from a file manager and dropped on the control (none: on the window).
  virtual void Drop(const std::vector<std::string>& paths, const char* role = nullptr) = 0;
  // The close box. True when the window closed, false when it stays open.
  virtual bool Close() = 0;

  // The focus, as a click on the control puts it there.
  virtual void Focus(const char* role) = 0;
  // The role of the control that has the focus; empty when none of the window's has it.
  virtual std::string FocusedRole() const = 0;
  // A key pressed and released in the focused control, as the program's event loop sees it.
  virtual void Press(Key key) = 0;
  // Characters typed into the focused control.
  virtual void Type(const std::string& text) = 0;

  // Takes the window's events until `condition` holds; false when `timeout` passed first. The
  // bound only keeps a broken build from hanging the run.
  virtual bool RunUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds timeout = std::chrono::minutes(2)) = 0;
};

// The layout entry of the control with `role`; the test fails at once on an unknown role.
const ControlLayout& ControlByRole(const WindowLayout& window, const char* role);
// The role of the control with identifier `id`; empty when the window has none.
std::string RoleOfId(const WindowLayout& window, int id);

}  // namespace seedcraft::testing
