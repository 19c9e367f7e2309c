/*
 * Shows message boxes, file choosers and the folder browser, converting UTF-8 text to wide text on
 * the way in and chosen paths back on the way out. Both file choosers share FileDialog, which owns
 * the buffers the system structure points into and turns the outcome into a FileChoice. A
 * cancelled or failed chooser gives a default FileChoice or an empty folder, so callers can't tell
 * the two apart.
 */
#include "gui/win32/win32_dialog_service.h"

#include <commdlg.h>
#include <shlobj.h>

#include <memory>

#include "core/platform/wide_text.h"

namespace seedcraft {
namespace {

using platform::Utf8FromWide;
using platform::WideFromUtf8;

// The longest path the system takes. The dialogs' classic 260 characters would make a longer
// choice fail as if cancelled; a larger buffer changes nothing the user sees.
constexpr DWORD kPathBufferLength = 32768;

UINT IconStyle(DialogService::Icon icon) {
  switch (icon) {
    case DialogService::Icon::Information:
      return MB_ICONINFORMATION;
    case DialogService::Icon::Warning:
      return MB_ICONWARNING;
    case DialogService::Icon::Error:
      return MB_ICONERROR;
    case DialogService::Icon::Question:
      return MB_ICONQUESTION;
  }
  return 0;
}

// Everything the explorer-style Open and Save dialogs are given here: no title, no initial
// folder or name, the first filter preselected, a typed name that does not exist is taken, and
// the process's current folder stays where it was.
struct FileDialog {
  // The structure keeps pointers into this object's own strings, so use it where it was built: a
  // copy would still point into the first one's buffers.
  FileDialog(HWND owner, const std::vector<DialogService::FileFilter>& filters)
      : filterText(Win32FilterText(filters)), path(kPathBufferLength, L'\0') {
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filterText.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = kPathBufferLength;
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  }

  DialogService::FileChoice Result(BOOL chosen) const {
    DialogService::FileChoice choice;
    if (chosen) {
      // Going through c_str() ends the path at its first zero and drops the unused rest of the
      // buffer.
      choice.path = Utf8FromWide(path.c_str());
      // The system counts filters from 1 and FileChoice from 0: the second filter comes back as 2
      // and gives 1. Zero stays 0.
      choice.filterIndex = dialog.nFilterIndex > 0 ? static_cast<int>(dialog.nFilterIndex) - 1 : 0;
    }
    return choice;
  }

  std::wstring filterText;
  std::wstring path;
  OPENFILENAMEW dialog{};
};

struct ItemListDeleter {
  void operator()(ITEMIDLIST* list) const { CoTaskMemFree(list); }
};

}  // namespace

// One entry "Text" with "*.txt" gives Text, zero, *.txt, zero, zero. The zeros are part of the
// string's length, so the list has to be handed on whole, not copied as ordinary zero-ended text.
std::wstring Win32FilterText(const std::vector<DialogService::FileFilter>& filters) {
  std::wstring text;
  for (const DialogService::FileFilter& filter : filters) {
    text += WideFromUtf8(filter.description);
    text += L'\0';
    text += WideFromUtf8(filter.pattern);
    text += L'\0';
  }
  text += L'\0';
  return text;
}

void Win32DialogService::ShowMessage(const std::string& title, const std::string& text, Icon icon) {
  MessageBoxW(owner_, WideFromUtf8(text).c_str(), WideFromUtf8(title).c_str(),
              MB_OK | IconStyle(icon));
}

bool Win32DialogService::AskYesNo(const std::string& title, const std::string& text) {
  // No is the default button, so Enter pressed at once declines; a failed message box also counts
  // as No.
  return MessageBoxW(owner_, WideFromUtf8(text).c_str(), WideFromUtf8(title).c_str(),
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

DialogService::FileChoice Win32DialogService::ChooseFileToOpen(
    const std::vector<FileFilter>& filters) {
  FileDialog file(owner_, filters);
  return file.Result(GetOpenFileNameW(&file.dialog));
}

DialogService::FileChoice Win32DialogService::ChooseFileToSave(
    const std::vector<FileFilter>& filters) {
  FileDialog file(owner_, filters);
  return file.Result(GetSaveFileNameW(&file.dialog));
}

std::string Win32DialogService::ChooseFolder(const std::string& instruction) {
  const std::wstring title = WideFromUtf8(instruction);
  // The browser requires room for MAX_PATH characters here; the name it writes is not used, as the
  // path comes from the item list.
  std::wstring displayName(MAX_PATH, L'\0');
  BROWSEINFOW browse{};
  browse.hwndOwner = owner_;
  browse.pszDisplayName = displayName.data();
  browse.lpszTitle = title.c_str();
  browse.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
  // The returned item list is the caller's to free, on the early returns too.
  const std::unique_ptr<ITEMIDLIST, ItemListDeleter> chosen(SHBrowseForFolderW(&browse));
  if (!chosen) return {};
  std::wstring path(kPathBufferLength, L'\0');
  // Fails for a choice that has no file system path, which then looks like a cancel.
  if (!SHGetPathFromIDListEx(chosen.get(), path.data(), kPathBufferLength, GPFIDL_DEFAULT)) {
    return {};
  }
  return Utf8FromWide(path.c_str());
}

}  // namespace seedcraft
