#include "editor/win32/editor_main_window.h"

#include <commctrl.h>
#include <ole2.h>
#include <richedit.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <utility>

#include "core/platform/wide_text.h"
#include "editor/editor_layout.h"
#include "gui/win32/control_text.h"

namespace seedcraft {
namespace {

using namespace editor_layout;
using platform::WideFromUtf8;

// Hands a text to EM_STREAMIN piece by piece.
// Counted in bytes: the rich edit may ask for an odd number of them.
struct TextSource {
  const BYTE* next;
  std::size_t bytesLeft;
};

DWORD CALLBACK ReadTextSource(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* read) {
  auto& source = *reinterpret_cast<TextSource*>(cookie);
  const std::size_t bytes = std::min(source.bytesLeft, static_cast<std::size_t>(size));
  std::memcpy(buffer, source.next, bytes);
  source.next += bytes;
  source.bytesLeft -= bytes;
  *read = static_cast<LONG>(bytes);
  return 0;
}

}  // namespace

EditorMainWindow::EditorMainWindow(DialogService& dialogs)
    : controls_(kWindow), presenter_(*this, dialogs) {}

// The rich edit's code must stay loaded until its window is gone, and until OLE has let go of the
// data object that a copy from it put on the clipboard: flushed now, the copied text stays on the
// clipboard for other programs, and OLE's shut-down has nothing of the rich edit left to call.
EditorMainWindow::~EditorMainWindow() {
  OleFlushClipboard();
  Destroy();
}

bool EditorMainWindow::Create() {
  const wchar_t* richEditClass = RICHEDIT_CLASSW;
  richEdit_ = LoadedLibrary(L"riched20.dll");
  if (!richEdit_) {
    richEdit_ = LoadedLibrary(L"riched32.dll");
    richEditClass = L"RichEdit";
  }
  if (!CreateHidden(L"SeedcraftEditorWindow", WideFromUtf8(kWindow.caption).c_str(),
                    kWindow.clientWidth, kWindow.clientHeight) ||
      !controls_.Create(hwnd(), richEditClass)) {
    return false;
  }
  SendMessageW(Control(kTrackersBox), EM_EXLIMITTEXT, 0, INT_MAX);
  SetUpFileList();
  DragAcceptFiles(hwnd(), TRUE);
  Show(kBrowseButton);
  return true;
}

void EditorMainWindow::SetUpFileList() {
  const HWND list = Control(kFileList);
  const DWORD fromCreation = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_GRIDLINES;
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, fromCreation, fromCreation);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_LABELTIP, LVS_EX_LABELTIP);
  int index = 0;
  for (const ColumnLayout& layout : kFileColumns) {
    const std::wstring caption = WideFromUtf8(layout.caption);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    column.cx = controls_.Scale(layout.width);
    column.pszText = const_cast<wchar_t*>(caption.c_str());
    SendMessageW(list, LVM_INSERTCOLUMNW, index++, reinterpret_cast<LPARAM>(&column));
  }
}

void EditorMainWindow::ChangeDpi(int dpi, const RECT& suggested) {
  const int oldDpi = controls_.dpi();
  controls_.ChangeDpi(hwnd(), dpi, suggested);
  const HWND list = Control(kFileList);
  for (std::size_t index = 0; index < std::size(kFileColumns); ++index) {
    const auto width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, index, 0));
    SendMessageW(list, LVM_SETCOLUMNWIDTH, index, MulDiv(width, dpi, oldDpi));
  }
}

void EditorMainWindow::SetControlText(int id, const std::string& text) {
  if (id == kTrackersBox) {
    StreamInTrackers(text);
  } else {
    seedcraft::SetControlText(Control(id), text);
  }
}

// The rich edit gives its line breaks as CR LF.
std::string EditorMainWindow::ControlText(int id) const {
  return seedcraft::ControlText(Control(id));
}

void EditorMainWindow::SetEnabled(int id, bool enabled) { EnableWindow(Control(id), enabled); }

void EditorMainWindow::SetChecked(int id, bool checked) {
  SendMessageW(Control(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool EditorMainWindow::IsChecked(int id) const {
  return SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void EditorMainWindow::ShowFiles(std::vector<FileRow> rows) {
  const HWND list = Control(kFileList);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  rows_ = std::move(rows);
  SendMessageW(list, LVM_SETITEMCOUNT, rows_.size(), 0);
}

// Streamed in as plain text: a tracker that begins with "{\rtf" set as the control's text would
// be read as RTF, shown as something else and saved back changed.
void EditorMainWindow::StreamInTrackers(const std::string& lines) {
  std::wstring text;
  for (const wchar_t character : WideFromUtf8(lines)) {
    if (character == L'\n') text += L'\r';
    text += character;
  }
  TextSource source{reinterpret_cast<const BYTE*>(text.c_str()), text.size() * sizeof(wchar_t)};
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = &ReadTextSource;
  SendMessageW(Control(kTrackersBox), EM_STREAMIN, SF_TEXT | SF_UNICODE,
               reinterpret_cast<LPARAM>(&stream));
}

void EditorMainWindow::FillCell(NMLVDISPINFOW& cell) {
  if (!(cell.item.mask & LVIF_TEXT) || cell.item.iItem < 0 ||
      static_cast<std::size_t>(cell.item.iItem) >= rows_.size()) {
    return;
  }
  const FileRow& row = rows_[static_cast<std::size_t>(cell.item.iItem)];
  cellText_ = cell.item.iSubItem == 0 ? WideFromUtf8(row.path) : std::to_wstring(row.length);
  cell.item.pszText = cellText_.data();
}

LRESULT EditorMainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (lParam != 0) {
        if (LOWORD(wParam) == kBrowseButton) presenter_.Browse();
        if (LOWORD(wParam) == kSaveButton) presenter_.Save();
      }
      return 0;
    case WM_NOTIFY: {
      auto& header = *reinterpret_cast<NMHDR*>(lParam);
      if (header.idFrom == kFileList && header.code == LVN_GETDISPINFOW) {
        FillCell(*reinterpret_cast<NMLVDISPINFOW*>(lParam));
      }
      return 0;
    }
    case WM_DPICHANGED:
      ChangeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_DROPFILES:
      presenter_.Drop(TakeDroppedPaths(reinterpret_cast<HDROP>(wParam)));
      return 0;
    case WM_CLOSE:
      PostQuitMessage(0);
      return 0;
    default:
      return MainWindow::OnMessage(message, wParam, lParam);
  }
}

}  // namespace seedcraft
