#include "creator/win32/creator_main_window.h"

#include <commctrl.h>

#include "creator/win32/creator_controls.h"

namespace seedcraft {
namespace {

using namespace creator_controls;

constexpr const wchar_t* kPieceSizeItems[] = {
    L"Авто",    L"16 КБ",  L"32 КБ", L"64 КБ", L"128 КБ", L"256 КБ",
    L"512 КБ", L"1 МБ",  L"2 МБ", L"4 МБ",  L"8 МБ",
};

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

}  // namespace

bool CreatorMainWindow::Create() {
  // The first letter of the caption is the Latin capital C; the rest is Cyrillic.
  if (!CreateHidden(L"SeedcraftCreatorWindow", L"C" L"оздание торрента.", kClientWidth,
                    kClientHeight) ||
      !CreateControls(hwnd(), Controls())) {
    return false;
  }
  SendMessageW(Control(kFileOption), BM_SETCHECK, BST_CHECKED, 0);
  const HWND pieceSize = Control(kPieceSize);
  for (const wchar_t* item : kPieceSizeItems) {
    SendMessageW(pieceSize, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  SendMessageW(pieceSize, CB_SETCURSEL, 0, 0);
  SetClosedHeight(pieceSize, kPieceSizeClosedHeight);
  SendMessageW(Control(kProgress), PBM_SETRANGE32, 0, 100);
  SendMessageW(Control(kProgress), PBM_SETPOS, 0, 0);
  Show(kFileOption);
  return true;
}

}  // namespace seedcraft
