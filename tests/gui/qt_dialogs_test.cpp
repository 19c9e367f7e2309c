/*
 * Drives the Qt message boxes, question and file choosers through QtDialogs, with a shown widget
 * as their owner. A dialog call blocks in its own event loop, so a test first arms WhenOpen with
 * an answer and then makes the call. The armed timer fires inside that loop, inspects the open
 * dialog and closes it, which lets the call return its result. One arming answers one dialog, so
 * each call needs its own.
 */
#include "gui/dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "tests/support/temp_dir.h"

// gtest finds PrintTo by argument-dependent lookup, so it stands in the global namespace beside
// QString; a failed comparison then shows readable text.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace seedcraft {
namespace {

// Runs `answer` on the dialog of type Dialog once it is open and modal, from inside its loop.
template <typename Dialog>
void WhenOpen(const std::function<void(Dialog&)>& answer) {
  auto* poll = new QTimer(qApp);
  // The captures are copies because WhenOpen returns before the timer fires. The cast gives null
  // while no modal widget is open or it is of another type, and polling goes on.
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
      // Stopped before the answer runs, so no later tick answers a second dialog. It is
      // deleteLater, not delete, since the timer is still emitting and its connection holds this
      // lambda.
      poll->stop();
      poll->deleteLater();
      answer(*dialog);
    }
  });
  poll->start(5);
}

class QtDialogsTest : public ::testing::Test {
 protected:
  QtDialogs dialogs;
  QWidget owner;
};

TEST_F(QtDialogsTest, MessageBoxHasTheTitleTextIconAndOnlyAnOkButton) {
  const struct {
    Dialogs::Icon icon;
    QMessageBox::Icon shown;
  } cases[] = {
      {Dialogs::Icon::Information, QMessageBox::Information},
      {Dialogs::Icon::Warning, QMessageBox::Warning},
      {Dialogs::Icon::Error, QMessageBox::Critical},
  };
  owner.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.icon));
    // The checks sit in the callback, so without this flag the case would pass if no message box
    // ever opened.
    bool seen = false;
    WhenOpen<QMessageBox>([&](QMessageBox& box) {
      seen = true;
      EXPECT_EQ(box.windowTitle(), QString());
      EXPECT_EQ(box.text(), QStringLiteral("Текст\nвторая строка"));
      EXPECT_EQ(box.icon(), c.shown);
      EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
      EXPECT_EQ(box.parentWidget(), &owner);
      EXPECT_TRUE(box.isModal());
      box.button(QMessageBox::Ok)->click();
    });
    dialogs.ShowMessage(&owner, QString(), QStringLiteral("Текст\nвторая строка"), c.icon);
    EXPECT_TRUE(seen);
  }
}

TEST_F(QtDialogsTest, QuestionOffersYesAndNoWithNoAsTheDefault) {
  // Closing the box without a button, as reject() does, must count as No.
  const struct {
    const char* what;
    std::function<void(QMessageBox&)> answer;
    bool yes;
  } cases[] = {
      {"Yes", [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }, true},
      {"No", [](QMessageBox& box) { box.button(QMessageBox::No)->click(); }, false},
      {"closed", [](QMessageBox& box) { box.reject(); }, false},
  };
  owner.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WhenOpen<QMessageBox>([&](QMessageBox& box) {
      EXPECT_EQ(box.windowTitle(), QStringLiteral("Создание торрента."));
      EXPECT_EQ(box.icon(), QMessageBox::Question);
      EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
      EXPECT_EQ(static_cast<QAbstractButton*>(box.defaultButton()), box.button(QMessageBox::No));
      EXPECT_EQ(box.parentWidget(), &owner);
      c.answer(box);
    });
    EXPECT_EQ(dialogs.AskYesNo(&owner, QStringLiteral("Создание торрента."),
                               QStringLiteral("Прервать?")),
              c.yes);
  }
}

// Qt separates filters with ";;", so index 0 is the torrent filter and index 1 all files.
const QString kTorrentFilters = QStringLiteral("Торрент-файлы (*.torrent);;Все файлы (*)");

TEST_F(QtDialogsTest, SaveChooserTakesAnExistingFileWithoutAskingAndSaysWhichFilter) {
  testing::TempDir dir;
  // The name has no extension, so getting the same path back under the torrent filter also shows
  // that none was added.
  const std::string existing = dir.WriteFile("kept", "x");
  owner.show();
  for (const int filter : {0, 1}) {
    SCOPED_TRACE(filter);
    WhenOpen<QFileDialog>([&](QFileDialog& chooser) {
      EXPECT_EQ(chooser.acceptMode(), QFileDialog::AcceptSave);
      // Without this option accept() would ask about the existing file in a second box, which the
      // stopped timer would leave unanswered.
      EXPECT_TRUE(chooser.testOption(QFileDialog::DontConfirmOverwrite));
      EXPECT_EQ(chooser.nameFilters(), kTorrentFilters.split(QStringLiteral(";;")));
      EXPECT_EQ(chooser.selectedNameFilter(), chooser.nameFilters().front());
      chooser.selectNameFilter(chooser.nameFilters().at(filter));
      chooser.selectFile(QString::fromStdString(existing));
      // As the chooser's own button does; QFileDialog keeps accept() for itself.
      static_cast<QDialog&>(chooser).accept();
    });
    const Dialogs::FileChoice choice = dialogs.ChooseFileToSave(&owner, kTorrentFilters);
    EXPECT_EQ(choice.path, QString::fromStdString(existing));
    EXPECT_EQ(choice.filterIndex, filter);
    EXPECT_EQ(testing::ReadFile(existing), "x");
  }
}

TEST_F(QtDialogsTest, CancelledChoosersAnswerAnEmptyPath) {
  owner.show();
  const auto cancel = [](QFileDialog& chooser) { chooser.reject(); };
  WhenOpen<QFileDialog>(cancel);
  EXPECT_EQ(dialogs.ChooseFileToOpen(&owner, kTorrentFilters).path, QString());
  WhenOpen<QFileDialog>(cancel);
  EXPECT_EQ(dialogs.ChooseFileToSave(&owner, kTorrentFilters).path, QString());
  WhenOpen<QFileDialog>([](QFileDialog& chooser) {
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Укажите путь к папке с файлами торрента."));
    EXPECT_EQ(chooser.fileMode(), QFileDialog::Directory);
    chooser.reject();
  });
  EXPECT_EQ(dialogs.ChooseFolder(&owner, QStringLiteral("Укажите путь к папке с файлами торрента.")),
            QString());
}

}  // namespace
}  // namespace seedcraft
