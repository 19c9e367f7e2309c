#include "gui/win32/main_window.h"

#include "gui/win32/dpi_scale.h"

namespace seedcraft {
namespace {

constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU;

HINSTANCE ProgramInstance() { return GetModuleHandleW(nullptr); }

bool RegisterWindowClass(const wchar_t* className) {
  WNDCLASSEXW windowClass{};
  if (GetClassInfoExW(ProgramInstance(), className, &windowClass)) return true;
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = ProgramInstance();
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  windowClass.lpszClassName = className;
  return RegisterClassExW(&windowClass) != 0;
}

}  // namespace

MainWindow::~MainWindow() { Destroy(); }

void MainWindow::Destroy() {
  if (hwnd_ == nullptr) return;
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
  hwnd_ = nullptr;
}

bool MainWindow::CreateHidden(const wchar_t* className, const wchar_t* caption, int clientWidth,
                              int clientHeight) {
  if (!RegisterWindowClass(className)) return false;
  clientWidth_ = clientWidth;
  clientHeight_ = clientHeight;
  // The class's procedure is DefWindowProcW, so that the class can be shared; this window's own
  // procedure takes over right after creation, before any control exists. The size follows once
  // the window is there: it depends on the DPI of the monitor the window is on.
  hwnd_ = CreateWindowExW(0, className, caption, kWindowStyle, 0, 0, 0, 0, nullptr, nullptr,
                          ProgramInstance(), nullptr);
  if (hwnd_ == nullptr) return false;
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MainWindow::Procedure));
  FitClientToDpi(hwnd_, clientWidth_, clientHeight_, WindowDpi(hwnd_));
  return true;
}

void MainWindow::Show(int focusedControl) {
  lastFocus_ = Control(focusedControl);
  SetFocus(lastFocus_);
  SendMessageW(hwnd_, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
}

LRESULT MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(hwnd_, focus)) lastFocus_ = focus;
        return 0;
      }
      // Left to itself, the activation puts the focus on the window, where no key does anything.
      if (RestoreFocus()) return 0;
      break;
    case WM_SETFOCUS:
      if (RestoreFocus()) return 0;
      break;
    case kGetDpiScaledSizeMessage:
      // Scaling the outer size would scale the frame with the client area and miss the client
      // size by a pixel or two.
      *reinterpret_cast<SIZE*>(lParam) =
          WindowSizeAtDpi(hwnd_, clientWidth_, clientHeight_, static_cast<int>(wParam));
      return TRUE;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

bool MainWindow::RestoreFocus() {
  HWND target = lastFocus_;
  if (target == nullptr || !IsChild(hwnd_, target) || !IsWindowEnabled(target) ||
      !IsWindowVisible(target)) {
    // As a dialog does: the first control that Tab reaches.
    target = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  }
  if (target == nullptr) return false;
  SetFocus(target);
  return true;
}

LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The default handling of the last message still needs the handle; it is gone after it.
    const LRESULT result = self->OnMessage(message, wParam, lParam);
    self->hwnd_ = nullptr;
    return result;
  }
  return self->OnMessage(message, wParam, lParam);
}

bool MoveFocusOnTab(HWND window, const MSG& message, HWND typesTab) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) return false;
  if (message.hwnd != window && !IsChild(window, message.hwnd)) return false;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const bool alt = GetKeyState(VK_MENU) < 0;
  if (typesTab != nullptr && message.hwnd == typesTab && !shift && !control && !alt) {
    return false;
  }
  const HWND next = GetNextDlgTabItem(window, GetFocus(), shift);
  if (next == nullptr) return true;
  SetFocus(next);
  // As in a dialog, an edit reached by Tab has its whole text selected.
  if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
    SendMessageW(next, EM_SETSEL, 0, -1);
  }
  return true;
}

bool TakeDialogKey(HWND window, const MSG& message, HWND typesTab) {
  if (MoveFocusOnTab(window, message, typesTab)) return true;
  if (message.message != WM_KEYDOWN || !IsChild(window, message.hwnd)) return false;
  const auto code = [&message] {
    // Without the key's message: an edit given it takes itself for a dialog's, and then posts
    // WM_CLOSE on Escape and lets Enter go instead of typing a line break.
    return static_cast<UINT>(SendMessageW(message.hwnd, WM_GETDLGCODE, 0, 0));
  };
  switch (message.wParam) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      if (code() & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) return false;
      const bool previous = message.wParam == VK_LEFT || message.wParam == VK_UP;
      const HWND next = GetNextDlgGroupItem(window, message.hwnd, previous);
      if (next == nullptr || next == message.hwnd) return true;
      SetFocus(next);
      const auto nextCode = static_cast<UINT>(SendMessageW(next, WM_GETDLGCODE, 0, 0));
      const auto style = static_cast<DWORD>(GetWindowLongW(next, GWL_STYLE));
      if ((nextCode & DLGC_RADIOBUTTON) && (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
          SendMessageW(next, BM_GETCHECK, 0, 0) != BST_CHECKED) {
        SendMessageW(next, BM_CLICK, 0, 0);
      }
      return true;
    }
    case VK_RETURN: {
      const UINT wanted = code();
      if (!(wanted & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) || (wanted & DLGC_WANTALLKEYS)) {
        return false;
      }
      SendMessageW(message.hwnd, BM_CLICK, 0, 0);
      return true;
    }
    default:
      return false;
  }
}

int RunMessageLoop(HWND window, HWND typesTab) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (TakeDialogKey(window, message, typesTab)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace seedcraft
