/*
 * Shows message boxes and file choosers as modal Qt dialogs, turning the interface's UTF-8 strings
 * into Qt's and the answers back. Opening and saving share ChooseFile, which builds the filter
 * text, runs the dialog and looks the chosen filter up in that same text. ChooseFolder sets up a
 * dialog of its own, but it too goes through RunChooser, which decides whether anything was
 * chosen. Each dialog lives only for the call and belongs to the owner set at that moment.
 */
#include "gui/qt/qt_dialog_service.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include "gui/qt/file_details_model.h"

namespace seedcraft {
namespace {

QMessageBox::Icon ToQtIcon(DialogService::Icon icon) {
  switch (icon) {
    case DialogService::Icon::Information:
      return QMessageBox::Information;
    case DialogService::Icon::Warning:
      return QMessageBox::Warning;
    case DialogService::Icon::Error:
      return QMessageBox::Critical;
    case DialogService::Icon::Question:
      return QMessageBox::Question;
  }
  // Reached only by a value without a case above; the box then has no icon.
  return QMessageBox::NoIcon;
}

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// Qt shows the application's name in place of an empty title; a lone space shows nothing.
QString BoxTitle(const std::string& title) {
  return title.empty() ? QStringLiteral(" ") : Text(title);
}

// Splits the joined text again and compares whole entries: in "Text (*.txt);;All (*)", "All (*)"
// gives 1. Of equal entries the first counts, and an unknown one gives 0.
int FilterIndex(const QString& filters, const QString& selected) {
  const int index = static_cast<int>(filters.split(QStringLiteral(";;")).indexOf(selected));
  return index < 0 ? 0 : index;
}

// Runs a chooser; Qt's own dialog, where the desktop offers none, gets its details in the
// windows' language.
bool RunChooser(QFileDialog& chooser) {
  // The chooser is the model's parent and deletes it.
  chooser.setProxyModel(new FileDetailsModel(&chooser));
  // True promises a non-empty selection, so callers take front() unchecked.
  return chooser.exec() == QDialog::Accepted && !chooser.selectedFiles().isEmpty();
}

DialogService::FileChoice ChooseFile(QWidget* owner,
                                     const std::vector<DialogService::FileFilter>& filters,
                                     QFileDialog::AcceptMode mode, QFileDialog::Options options) {
  const QString filterText = QtFilterText(filters);
  QFileDialog chooser(owner, QString(), QString(), filterText);
  chooser.setAcceptMode(mode);
  // Opening needs a file that exists; saving also accepts a new name.
  chooser.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                      : QFileDialog::AnyFile);
  chooser.setOptions(options);
  DialogService::FileChoice choice;
  if (RunChooser(chooser)) {
    choice.path = chooser.selectedFiles().front().toStdString();
    choice.filterIndex = FilterIndex(filterText, chooser.selectedNameFilter());
  }
  return choice;
}

}  // namespace

QString QtFilterText(const std::vector<DialogService::FileFilter>& filters) {
  QStringList entries;
  // One entry for each filter, in order, so that a position in the text is also an index into
  // `filters`.
  for (const DialogService::FileFilter& filter : filters) {
    const QString description = Text(filter.description);
    if (description.contains(QLatin1Char('('))) {
      entries.append(description);
      continue;
    }
    const QString pattern = filter.pattern == "*.*" ? QStringLiteral("*") : Text(filter.pattern);
    entries.append(description + QStringLiteral(" (") + pattern + QLatin1Char(')'));
  }
  return entries.join(QStringLiteral(";;"));
}

void QtDialogService::ShowMessage(const std::string& title, const std::string& text, Icon icon) {
  QMessageBox box(ToQtIcon(icon), BoxTitle(title), Text(text), QMessageBox::Ok, owner_);
  box.exec();
}

bool QtDialogService::AskYesNo(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Question, BoxTitle(title), Text(text),
                  QMessageBox::Yes | QMessageBox::No, owner_);
  // Enter pressed straight away answers No.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

DialogService::FileChoice QtDialogService::ChooseFileToOpen(
    const std::vector<FileFilter>& filters) {
  return ChooseFile(owner_, filters, QFileDialog::AcceptOpen, {});
}

DialogService::FileChoice QtDialogService::ChooseFileToSave(
    const std::vector<FileFilter>& filters) {
  // Qt asks nothing about an existing file here; its path is returned like any other.
  return ChooseFile(owner_, filters, QFileDialog::AcceptSave, QFileDialog::DontConfirmOverwrite);
}

std::string QtDialogService::ChooseFolder(const std::string& instruction) {
  QFileDialog chooser(owner_, Text(instruction));
  chooser.setFileMode(QFileDialog::Directory);
  chooser.setOptions(QFileDialog::ShowDirsOnly);
  // An empty string means that no folder was chosen.
  return RunChooser(chooser) ? chooser.selectedFiles().front().toStdString() : std::string();
}

}  // namespace seedcraft
