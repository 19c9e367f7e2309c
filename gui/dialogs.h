#pragma once

#include <QString>

class QWidget;

namespace seedcraft {

// Every modal dialog the windows open goes through this interface: the programs use QtDialogs,
// tests use a fake that answers and records.
class Dialogs {
 public:
  enum class Icon { Information, Warning, Error, Question };

  struct FileChoice {
    QString path;         // empty when the chooser was cancelled
    int filterIndex = 0;  // the filter selected when the chooser closed, from 0
  };

  virtual ~Dialogs() = default;

  // A box with an OK button.
  virtual void ShowMessage(QWidget* owner, const QString& title, const QString& text,
                           Icon icon) = 0;
  // A box with Yes and No, No the default; true for Yes.
  virtual bool AskYesNo(QWidget* owner, const QString& title, const QString& text) = 0;
  // `filters` as in QFileDialog ("Name (*.x);;Other (*)"); the first one is preselected.
  virtual FileChoice ChooseFileToOpen(QWidget* owner, const QString& filters) = 0;
  // Does not ask before an existing file is chosen.
  virtual FileChoice ChooseFileToSave(QWidget* owner, const QString& filters) = 0;
  // Empty when cancelled.
  virtual QString ChooseFolder(QWidget* owner, const QString& caption) = 0;
};

class QtDialogs : public Dialogs {
 public:
  void ShowMessage(QWidget* owner, const QString& title, const QString& text,
                   Icon icon) override;
  bool AskYesNo(QWidget* owner, const QString& title, const QString& text) override;
  FileChoice ChooseFileToOpen(QWidget* owner, const QString& filters) override;
  FileChoice ChooseFileToSave(QWidget* owner, const QString& filters) override;
  QString ChooseFolder(QWidget* owner, const QString& caption) override;
};

}  // namespace seedcraft
