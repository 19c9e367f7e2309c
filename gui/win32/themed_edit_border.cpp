/*
 * Reserves and draws a themed edit border in a control's non-client area by subclassing it. Adding
 * the border forces a new frame calculation, in which WM_NCCALCSIZE shrinks the rectangle by the
 * theme's widths; WM_NCPAINT then fills that ring. Both take the widths from BorderWidths, so the
 * space reserved and the space painted agree. Where no theme opens, both leave the control to its
 * default handling.
 */
#include "gui/win32/themed_edit_border.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vsstyle.h>

namespace seedcraft {
namespace {

constexpr UINT_PTR kSubclassId = 1;

// Opened for each use: the theme can change while the program runs.
class EditTheme {
 public:
  explicit EditTheme(HWND control) : theme_(OpenThemeData(control, L"Edit")) {}
  ~EditTheme() {
    if (theme_ != nullptr) CloseThemeData(theme_);
  }
  EditTheme(const EditTheme&) = delete;
  EditTheme& operator=(const EditTheme&) = delete;
  HTHEME get() const { return theme_; }

 private:
  HTHEME theme_;
};

// The width of the theme's edit border on each side.
RECT BorderWidths(HTHEME theme) {
  // A sample rectangle, as only the differences count: a content rectangle of 2, 2, 98, 98 gives a
  // width of 2 on each side.
  RECT outer{0, 0, 100, 100};
  RECT content = outer;
  if (FAILED(GetThemeBackgroundContentRect(theme, nullptr, EP_EDITTEXT, ETS_NORMAL, &outer,
                                           &content))) {
    return {1, 1, 1, 1};
  }
  return {content.left - outer.left, content.top - outer.top, outer.right - content.right,
          outer.bottom - content.bottom};
}

void PaintBorder(HWND control) {
  const EditTheme theme(control);
  if (theme.get() == nullptr) return;
  RECT outer;
  GetWindowRect(control, &outer);
  // A window DC has its origin at the window's corner, so screen coordinates 300, 200, 500, 260
  // become 0, 0, 200, 60.
  OffsetRect(&outer, -outer.left, -outer.top);
  const RECT widths = BorderWidths(theme.get());
  const HDC dc = GetWindowDC(control);
  // Clips out everything inside the ring; otherwise the background drawn below would cover the
  // text and the scroll bars.
  ExcludeClipRect(dc, outer.left + widths.left, outer.top + widths.top, outer.right - widths.right,
                  outer.bottom - widths.bottom);
  const int state = !IsWindowEnabled(control) ? ETS_DISABLED
                    : GetFocus() == control   ? ETS_FOCUSED
                                              : ETS_NORMAL;
  DrawThemeBackground(theme.get(), dc, EP_EDITTEXT, state, &outer, nullptr);
  ReleaseDC(control, dc);
}

LRESULT CALLBACK BorderProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR) {
  switch (message) {
    case WM_NCCALCSIZE: {
      // The border first; the control's own frame (its scroll bars) then goes inside it.
      const EditTheme theme(control);
      if (theme.get() != nullptr) {
        // With wParam set, the first rectangle of the structure is the proposed window; without
        // it, lParam points to the rectangle itself.
        RECT& rect = wParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                            : *reinterpret_cast<RECT*>(lParam);
        const RECT widths = BorderWidths(theme.get());
        rect.left += widths.left;
        rect.top += widths.top;
        rect.right -= widths.right;
        rect.bottom -= widths.bottom;
      }
      return DefSubclassProc(control, message, wParam, lParam);
    }
    case WM_NCPAINT: {
      const LRESULT result = DefSubclassProc(control, message, wParam, lParam);
      PaintBorder(control);
      return result;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: {
      const LRESULT result = DefSubclassProc(control, message, wParam, lParam);
      // RDW_FRAME has WM_NCPAINT sent with the next repaint, where PaintBorder reads the new focus
      // and enabled state.
      RedrawWindow(control, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      return result;
    }
    case WM_THEMECHANGED: {
      const LRESULT result = DefSubclassProc(control, message, wParam, lParam);
      // Size and position stay, but SWP_FRAMECHANGED brings a WM_NCCALCSIZE, so a new theme's
      // border widths take effect.
      SetWindowPos(control, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return result;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(control, &BorderProcedure, kSubclassId);
      return DefSubclassProc(control, message, wParam, lParam);
    default:
      return DefSubclassProc(control, message, wParam, lParam);
  }
}

}  // namespace

// Every program here carries the manifest for version 6 of the common controls, which draws
// visual styles whenever the application is themed.
bool VisualStylesActive() { return IsAppThemed(); }

void AddThemedEditBorder(HWND control) {
  SetWindowSubclass(control, &BorderProcedure, kSubclassId, 0);
  // The frame is computed again with the border in it.
  SetWindowPos(control, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace seedcraft
