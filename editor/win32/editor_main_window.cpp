#include "editor/win32/editor_main_window.h"

#include <commctrl.h>
#include <richedit.h>

#include <climits>

#include "editor/win32/editor_controls.h"

namespace seedcraft {
namespace {

using namespace editor_controls;

void AddColumn(HWND list, int index, int width, const wchar_t* text) {
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH | LVCF_TEXT;
  column.cx = width;
  column.pszText = const_cast<wchar_t*>(text);
  SendMessageW(list, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
}

void SetUpFileList(HWND list) {
  const DWORD fromCreation = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_GRIDLINES;
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, fromCreation, fromCreation);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_LABELTIP, LVS_EX_LABELTIP);
  AddColumn(list, 0, kFileColumnWidth, L"Файл");
  AddColumn(list, 1, kSizeColumnWidth, L"Размер");
}

}  // namespace

bool EditorMainWindow::Create() {
  const wchar_t* richEditClass = RICHEDIT_CLASSW;
  richEdit_ = LoadedLibrary(L"riched20.dll");
  if (!richEdit_) {
    richEdit_ = LoadedLibrary(L"riched32.dll");
    richEditClass = L"RichEdit";
  }
  if (!CreateHidden(L"SeedcraftEditorWindow", L"Редактирование Torrent файла", kClientWidth,
                    kClientHeight) ||
      !CreateControls(hwnd(), Controls(richEditClass))) {
    return false;
  }
  SendMessageW(Control(kTrackers), EM_EXLIMITTEXT, 0, INT_MAX);
  SetUpFileList(Control(kFiles));
  Show(kChooser);
  return true;
}

}  // namespace seedcraft
