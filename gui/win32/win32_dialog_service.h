#pragma once

#include <windows.h>

#include "gui/dialog_service.h"

namespace seedcraft {

// The dialogs of the Win32 frontend: MessageBoxW and the common dialogs, each modal and owned by
// the window given, so that the window is disabled while one is open.
class Win32DialogService : public DialogService {
 public:
  explicit Win32DialogService(HWND owner = nullptr) : owner_(owner) {}
  // The window that owns every dialog from now on.
  void SetOwner(HWND owner) { owner_ = owner; }
  HWND owner() const { return owner_; }

  void ShowMessage(const std::string& title, const std::string& text, Icon icon) override;
  bool AskYesNo(const std::string& title, const std::string& text) override;
  FileChoice ChooseFileToOpen(const std::vector<FileFilter>& filters) override;
  FileChoice ChooseFileToSave(const std::vector<FileFilter>& filters) override;
  std::string ChooseFolder(const std::string& instruction) override;

 private:
  HWND owner_;
};

// The filter list in the common dialogs' form: description and pattern of each entry, each
// ended by a zero character, and one more zero at the end.
std::wstring Win32FilterText(const std::vector<DialogService::FileFilter>& filters);

}  // namespace seedcraft
