#pragma once

#include <QString>

#include "gui/dialog_service.h"

class QWidget;

namespace seedcraft {

// The dialogs of the Qt frontend: QMessageBox and QFileDialog, owned by the window given.
class QtDialogService : public DialogService {
 public:
  explicit QtDialogService(QWidget* owner = nullptr) : owner_(owner) {}
  // The window that owns every dialog from now on.
  void SetOwner(QWidget* owner) { owner_ = owner; }
  QWidget* owner() const { return owner_; }

  void ShowMessage(const std::string& title, const std::string& text, Icon icon) override;
  bool AskYesNo(const std::string& title, const std::string& text) override;
  FileChoice ChooseFileToOpen(const std::vector<FileFilter>& filters) override;
  FileChoice ChooseFileToSave(const std::vector<FileFilter>& filters) override;
  std::string ChooseFolder(const std::string& instruction) override;

 private:
  QWidget* owner_;
};

// The filter list in QFileDialog's form: "Description (pattern)" entries joined by ";;", where
// "*.*" becomes "*" so that names without a dot are listed too, and a description that already
// names its pattern in parentheses is taken as it is.
QString QtFilterText(const std::vector<DialogService::FileFilter>& filters);

}  // namespace seedcraft
