#include "gui/win32/control_builder.h"

#include <commctrl.h>

#include "core/platform/wide_text.h"
#include "gui/win32/themed_edit_border.h"

namespace seedcraft {
namespace {

struct ClassAndStyle {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle = 0;
};

// Virtual mode: a list's rows are asked for as they are drawn, so 100,000 files cost nothing up
// front.
constexpr DWORD kListStyle = LVS_REPORT | LVS_SINGLESEL | LVS_SHAREIMAGELISTS | LVS_OWNERDATA;
constexpr DWORD kRichEditStyle = WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                 ES_AUTOHSCROLL | ES_NOHIDESEL | ES_WANTRETURN;

ClassAndStyle ClassAndStyleOf(const ControlLayout& control, const wchar_t* richEditClass,
                              bool visualStyles) {
  switch (control.kind) {
    case ControlKind::Label: {
      DWORD alignment = SS_LEFT;
      if (control.alignment == TextAlignment::Right) alignment = SS_RIGHT;
      if (control.alignment == TextAlignment::LeftNoWordWrap) alignment = SS_LEFTNOWORDWRAP;
      return {L"Static", alignment};
    }
    case ControlKind::OptionButton:
      return {L"Button", BS_AUTORADIOBUTTON};
    case ControlKind::Edit: {
      DWORD style = ES_AUTOHSCROLL;
      if (control.readOnly) style |= ES_READONLY;
      if (control.multiLine) style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
      return {L"Edit", style, WS_EX_CLIENTEDGE};
    }
    case ControlKind::RichEdit:
      // With visual styles on, the themed border takes the place of the edge.
      return {richEditClass, kRichEditStyle, visualStyles ? 0u : DWORD{WS_EX_CLIENTEDGE}};
    case ControlKind::PushButton:
      return {L"Button", BS_PUSHBUTTON};
    case ControlKind::GroupBox:
      return {L"Button", BS_GROUPBOX};
    case ControlKind::CheckBox:
      return {L"Button", BS_AUTOCHECKBOX};
    case ControlKind::ComboBox:
      return {L"ComboBox", CBS_DROPDOWNLIST | WS_BORDER | WS_VSCROLL};
    case ControlKind::ProgressBar:
      return {PROGRESS_CLASSW, PBS_SMOOTH};
    case ControlKind::ListView:
      return {WC_LISTVIEWW, kListStyle, WS_EX_CLIENTEDGE};
  }
  return {L"Static", 0};
}

// Sizes the selection field so that the closed combo box has the given height. The frame around
// the field differs between systems, and under Wine the field's height reads back 2 more than
// was set, so the closed height is measured and the height last set corrected until it fits.
void SetClosedHeight(HWND combo, int closedHeight) {
  auto field = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, -1, 0));
  for (int attempt = 0; attempt < 3; ++attempt) {
    RECT closed;
    GetWindowRect(combo, &closed);
    const int difference = closedHeight - (closed.bottom - closed.top);
    if (difference == 0) return;
    field += difference;
    SendMessageW(combo, CB_SETITEMHEIGHT, -1, field);
  }
}

// Where a control goes at a DPI. A combo box is made as tall as its list drops down; closed it
// has the layout's height.
struct Placement {
  int x;
  int y;
  int width;
  int height;
  int closedHeight;
};

Placement PlacementOf(const ControlLayout& control, int dpi) {
  const RECT rect = ScaleToDpi(control.rect, dpi);
  const int height = rect.bottom - rect.top;
  return {rect.left, rect.top, rect.right - rect.left,
          control.kind == ControlKind::ComboBox ? ScaleToDpi(control.dropHeight, dpi) : height,
          height};
}

}  // namespace

bool LaidOutControls::Create(HWND window, const wchar_t* richEditClass) {
  dpi_ = WindowDpi(window);
  font_ = std::make_unique<DpiFont>(dpi_);
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
  const bool visualStyles = VisualStylesActive();
  for (const ControlLayout& control : layout_.controls) {
    ClassAndStyle made = ClassAndStyleOf(control, richEditClass, visualStyles);
    DWORD style = WS_CHILD | WS_VISIBLE | made.style;
    if (control.tabStop) style |= WS_TABSTOP;
    if (control.groupStart) style |= WS_GROUP;
    const Placement at = PlacementOf(control, dpi_);
    const HWND child = CreateWindowExW(
        made.exStyle, made.className, platform::WideFromUtf8(control.caption).c_str(), style, at.x,
        at.y, at.width, at.height, window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
    if (child == nullptr) return false;
    if (control.kind == ControlKind::RichEdit && visualStyles) AddThemedEditBorder(child);
  }
  LayOut(window);
  return true;
}

void LaidOutControls::ChangeDpi(HWND window, int dpi, const RECT& suggested) {
  dpi_ = dpi;
  auto font = std::make_unique<DpiFont>(dpi_);
  SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // The controls leave the old font before it goes.
  font_.swap(font);
  LayOut(window);
  InvalidateRect(window, nullptr, TRUE);
}

void LaidOutControls::LayOut(HWND window) const {
  const auto font = reinterpret_cast<WPARAM>(font_->handle());
  for (const ControlLayout& control : layout_.controls) {
    const HWND child = GetDlgItem(window, control.id);
    const Placement at = PlacementOf(control, dpi_);
    SetWindowPos(child, nullptr, at.x, at.y, at.width, at.height, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(child, WM_SETFONT, font, TRUE);
    if (control.kind == ControlKind::ComboBox) SetClosedHeight(child, at.closedHeight);
  }
}

}  // namespace seedcraft
