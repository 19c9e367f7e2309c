/*
 * Answers the windows' dialog requests with Qt's modal boxes and choosers, each call blocking
 * until the user has closed the dialog. Both file choosers start from the first entry of the
 * filter string, let Qt write the selected entry back, and have FilterIndex turn that text into a
 * position.
 */
#include "gui/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace seedcraft {
namespace {

QMessageBox::Icon ToQtIcon(Dialogs::Icon icon) {
  switch (icon) {
    case Dialogs::Icon::Information:
      return QMessageBox::Information;
    case Dialogs::Icon::Warning:
      return QMessageBox::Warning;
    case Dialogs::Icon::Error:
      return QMessageBox::Critical;
    case Dialogs::Icon::Question:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// Finds the entry by its full text: in "A (*.x);;B (*)", selecting "B (*)" gives 1. A text not in
// the list makes indexOf answer -1, which becomes 0, the first filter; of equal entries the first
// one counts.
int FilterIndex(const QString& filters, const QString& selected) {
  const int index = static_cast<int>(filters.split(QStringLiteral(";;")).indexOf(selected));
  return index < 0 ? 0 : index;
}

}  // namespace

void QtDialogs::ShowMessage(QWidget* owner, const QString& title, const QString& text,
                            Icon icon) {
  QMessageBox box(ToQtIcon(icon), title, text, QMessageBox::Ok, owner);
  box.exec();
}

bool QtDialogs::AskYesNo(QWidget* owner, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, owner);
  box.setDefaultButton(QMessageBox::No);
  // Anything but Yes, Escape included, counts as No.
  return box.exec() == QMessageBox::Yes;
}

Dialogs::FileChoice QtDialogs::ChooseFileToOpen(QWidget* owner, const QString& filters) {
  QString selected = filters.section(QStringLiteral(";;"), 0, 0);
  FileChoice choice;
  choice.path = QFileDialog::getOpenFileName(owner, QString(), QString(), filters, &selected);
  choice.filterIndex = FilterIndex(filters, selected);
  return choice;
}

Dialogs::FileChoice QtDialogs::ChooseFileToSave(QWidget* owner, const QString& filters) {
  QString selected = filters.section(QStringLiteral(";;"), 0, 0);
  FileChoice choice;
  choice.path = QFileDialog::getSaveFileName(owner, QString(), QString(), filters, &selected,
                                             QFileDialog::DontConfirmOverwrite);
  choice.filterIndex = FilterIndex(filters, selected);
  return choice;
}

QString QtDialogs::ChooseFolder(QWidget* owner, const QString& caption) {
  return QFileDialog::getExistingDirectory(owner, caption);
}

}  // namespace seedcraft
