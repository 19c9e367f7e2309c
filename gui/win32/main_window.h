#pragma once

#include <windows.h>

namespace seedcraft {

// A program's one top-level window: a class registered by the program (double clicks, the
// button-face background, the arrow cursor, no icon of its own), a caption with the close box
// only, a fixed client size, centred on the screen. The object outlives its window and destroys
// it when it goes. As a dialog does, it keeps the focused control while another window (a chooser,
// a message box) is active and gives the focus back to it when it is active again.
class MainWindow {
 public:
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  virtual ~MainWindow();

  HWND hwnd() const { return hwnd_; }
  HWND Control(int id) const { return GetDlgItem(hwnd_, id); }

 protected:
  MainWindow() = default;

  // Registers the class on first use and creates the window hidden, its client area the given
  // size at 96 DPI scaled to the window's DPI; a move to another DPI asks for that size scaled to
  // the new one. False when it could not be.
  bool CreateHidden(const wchar_t* className, const wchar_t* caption, int clientWidth,
                    int clientHeight);
  // Puts the focus on `focusedControl`, shows focus rectangles and keyboard cues from the start
  // and shows the window in the normal state.
  void Show(int focusedControl);

  // Destroys the window now: a derived window whose controls need something it owns (a loaded
  // library) calls it from its destructor, before that goes.
  void Destroy();

  // Every message of the window; what it does not take goes to DefWindowProcW.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Gives the focus back to the control that had it when the window was last deactivated, or,
  // when that one can no longer take it, to the first control that Tab reaches. False when no
  // control can take it.
  bool RestoreFocus();

  HWND hwnd_ = nullptr;
  HWND lastFocus_ = nullptr;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
};

// Moves the focus for a Tab or Shift+Tab pressed in `window`, to the next or previous enabled,
// visible control with WS_TABSTOP in creation order, wrapping at either end. A Tab without
// Shift, Ctrl or Alt in `typesTab` is left to that control. True when the key was taken.
bool MoveFocusOnTab(HWND window, const MSG& message, HWND typesTab = nullptr);

// The keys a dialog answers for its controls, pressed in `window`: Tab and Shift+Tab as
// MoveFocusOnTab; the arrow keys in a control that does not want them move the focus within the
// control's group and select an automatic option button they reach; Enter presses a focused push
// button. True when the key was taken.
bool TakeDialogKey(HWND window, const MSG& message, HWND typesTab = nullptr);

// The program's event loop: waits for each message, takes the dialog keys for `window`, then
// translates and dispatches. Ends with WM_QUIT and answers its exit code.
int RunMessageLoop(HWND window, HWND typesTab = nullptr);

}  // namespace seedcraft
