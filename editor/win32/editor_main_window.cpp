#include "editor/win32/editor_main_window.h"

#include <commctrl.h>
#include <ole2.h>
#include <richedit.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "core/platform/windows/wide_text.h"
#include "editor/win32/editor_controls.h"
#include "gui/win32/control_text.h"
#include "gui/win32/themed_edit_border.h"

namespace seedcraft {
namespace {

using namespace editor_controls;
using platform::Utf8FromWide;
using platform::WideFromUtf8;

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

EditorMainWindow::EditorMainWindow(DialogService& dialogs) : presenter_(*this, dialogs) {}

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
  const bool visualStyles = VisualStylesActive();
  if (!CreateHidden(L"SeedcraftEditorWindow", L"Редактирование Torrent файла", kClientWidth,
                    kClientHeight) ||
      !CreateControls(hwnd(), Controls(richEditClass, visualStyles))) {
    return false;
  }
  if (visualStyles) AddThemedEditBorder(Control(kTrackers));
  SendMessageW(Control(kTrackers), EM_EXLIMITTEXT, 0, INT_MAX);
  SetUpFileList(Control(kFiles));
  DragAcceptFiles(hwnd(), TRUE);
  Show(kChooser);
  return true;
}

void EditorMainWindow::ShowPath(const std::string& path) { SetControlText(Control(kPath), path); }

void EditorMainWindow::ShowFields(TorrentFields fields) {
  SetTrackers(fields.trackers);
  SetControlText(Control(kPublisher), fields.publisher);
  SetControlText(Control(kPublisherUrl), fields.publisherUrl);
  SetControlText(Control(kComment), fields.comment);
  SetControlText(Control(kCreatedBy), fields.createdBy);
  SetControlText(Control(kCreationDate), fields.creationDate);
  SetControlText(Control(kTotalSize), fields.totalSize);
  SetControlText(Control(kPieceSize), fields.pieceSize);
  SetControlText(Control(kInfoHash), fields.infoHash);
  SetControlText(Control(kRootFolder), fields.rootFolder);
  EnableWindow(Control(kRootFolder), fields.rootFolderEditable);
  SendMessageW(Control(kPrivate), BM_SETCHECK, fields.isPrivate ? BST_CHECKED : BST_UNCHECKED, 0);
  const HWND list = Control(kFiles);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  rows_ = std::move(fields.files);
  SendMessageW(list, LVM_SETITEMCOUNT, rows_.size(), 0);
}

TorrentEdits EditorMainWindow::ReadEdits() const {
  TorrentEdits edits;
  edits.trackerLines = TrackerLines();
  edits.publisher = ControlText(Control(kPublisher));
  edits.publisherUrl = ControlText(Control(kPublisherUrl));
  edits.comment = ControlText(Control(kComment));
  edits.createdBy = ControlText(Control(kCreatedBy));
  edits.rootFolder = ControlText(Control(kRootFolder));
  edits.isPrivate = SendMessageW(Control(kPrivate), BM_GETCHECK, 0, 0) == BST_CHECKED;
  return edits;
}

// Streamed in as plain text: a tracker that begins with "{\rtf" set as the control's text would
// be read as RTF, shown as something else and saved back changed.
void EditorMainWindow::SetTrackers(const std::string& lines) {
  std::wstring text;
  for (const wchar_t character : WideFromUtf8(lines)) {
    if (character == L'\n') text += L'\r';
    text += character;
  }
  TextSource source{reinterpret_cast<const BYTE*>(text.c_str()), text.size() * sizeof(wchar_t)};
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = &ReadTextSource;
  SendMessageW(Control(kTrackers), EM_STREAMIN, SF_TEXT | SF_UNICODE,
               reinterpret_cast<LPARAM>(&stream));
}

std::vector<std::string> EditorMainWindow::TrackerLines() const {
  const HWND box = Control(kTrackers);
  std::vector<std::string> lines;
  if (GetWindowTextLengthW(box) == 0) return lines;
  const auto count = static_cast<int>(SendMessageW(box, EM_GETLINECOUNT, 0, 0));
  for (int line = 0; line < count; ++line) {
    const auto start = static_cast<LONG>(SendMessageW(box, EM_LINEINDEX, line, 0));
    const auto length = static_cast<LONG>(SendMessageW(box, EM_LINELENGTH, start, 0));
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    TEXTRANGEW range{{start, start + length}, text.data()};
    const auto copied =
        static_cast<std::size_t>(SendMessageW(box, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)));
    text.resize(copied);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) text.pop_back();
    lines.push_back(Utf8FromWide(text));
  }
  return lines;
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
        if (LOWORD(wParam) == kChooser) presenter_.Browse();
        if (LOWORD(wParam) == kSave) presenter_.Save();
      }
      return 0;
    case WM_NOTIFY: {
      auto& header = *reinterpret_cast<NMHDR*>(lParam);
      if (header.idFrom == kFiles && header.code == LVN_GETDISPINFOW) {
        FillCell(*reinterpret_cast<NMLVDISPINFOW*>(lParam));
      }
      return 0;
    }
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
