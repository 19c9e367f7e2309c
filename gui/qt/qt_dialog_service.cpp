#include "gui/qt/qt_dialog_service.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>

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
  return QMessageBox::NoIcon;
}

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// Qt shows the application's name in place of an empty title; a lone space shows nothing.
QString BoxTitle(const std::string& title) {
  return title.empty() ? QStringLiteral(" ") : Text(title);
}

int FilterIndex(const QString& filters, const QString& selected) {
  const int index = static_cast<int>(filters.split(QStringLiteral(";;")).indexOf(selected));
  return index < 0 ? 0 : index;
}

using FileDialogCall = QString (*)(QWidget*, const QString&, const QString&, const QString&,
                                   QString*, QFileDialog::Options);

DialogService::FileChoice ChooseFile(QWidget* owner,
                                     const std::vector<DialogService::FileFilter>& filters,
                                     FileDialogCall call, QFileDialog::Options options) {
  const QString filterText = QtFilterText(filters);
  QString selected = filterText.section(QStringLiteral(";;"), 0, 0);
  DialogService::FileChoice choice;
  choice.path = call(owner, QString(), QString(), filterText, &selected, options).toStdString();
  choice.filterIndex = FilterIndex(filterText, selected);
  return choice;
}

}  // namespace

QString QtFilterText(const std::vector<DialogService::FileFilter>& filters) {
  QStringList entries;
  for (const DialogService::FileFilter& filter : filters) {
    const QString description = Text(filter.description);
    if (description.contains(QLatin1Char('('))) {
      entries.append(description);
      continue;
    }
    const QString pattern =
        filter.pattern == "*.*" ? QStringLiteral("*") : Text(filter.pattern);
    entries.append(description + QStringLiteral(" (") + pattern + QLatin1Char(')'));
  }
  return entries.join(QStringLiteral(";;"));
}

void QtDialogService::ShowMessage(const std::string& title, const std::string& text,
                                  Icon icon) {
  QMessageBox box(ToQtIcon(icon), BoxTitle(title), Text(text), QMessageBox::Ok, owner_);
  box.exec();
}

bool QtDialogService::AskYesNo(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Question, BoxTitle(title), Text(text),
                  QMessageBox::Yes | QMessageBox::No, owner_);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

DialogService::FileChoice QtDialogService::ChooseFileToOpen(
    const std::vector<FileFilter>& filters) {
  return ChooseFile(owner_, filters, &QFileDialog::getOpenFileName, {});
}

DialogService::FileChoice QtDialogService::ChooseFileToSave(
    const std::vector<FileFilter>& filters) {
  return ChooseFile(owner_, filters, &QFileDialog::getSaveFileName,
                    QFileDialog::DontConfirmOverwrite);
}

std::string QtDialogService::ChooseFolder(const std::string& instruction) {
  return QFileDialog::getExistingDirectory(owner_, Text(instruction)).toStdString();
}

}  // namespace seedcraft
