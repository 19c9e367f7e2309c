/*
 * Opens real Qt message boxes and file choosers through QtDialogService and checks both what they
 * show and what the calls return. Each such call blocks in the dialog's own event loop, so a test
 * first arms WhenOpen with an answer and then makes the call. The answer runs inside that loop,
 * inspects the dialog and has to close it, or the call would not return. Results that the answers
 * collect go into locals of the test, which are compared once the call is over.
 */
#include "gui/qt/qt_dialog_service.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <functional>

#include "tests/support/temp_dir.h"

// Lets the test framework print a QString as quoted UTF-8 text in failure messages. It is found
// through the argument's type, so it has to stay in the global namespace beside QString and not
// move into seedcraft.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace seedcraft {
namespace {

// Runs `answer` on the dialog of type Dialog once it is open and modal, from inside its loop.
template <typename Dialog>
void WhenOpen(const std::function<void(Dialog&)>& answer) {
  // The application is only the fallback owner: the timer deletes itself once it has answered, and
  // until then it goes on polling.
  auto* poll = new QTimer(qApp);
  // The answer is copied into the handler because WhenOpen returns before the first tick. Whatever
  // the answer captures by reference must live until the dialog has closed.
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    // The cast gives null both when no modal widget is open and when it is of another type; the
    // next tick then tries again.
    if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
      // Stopped before the answer runs, because an answer may process events itself and a further
      // tick would then answer the same dialog twice. Deletion is deferred since the timer is
      // still emitting its signal.
      poll->stop();
      poll->deleteLater();
      answer(*dialog);
    }
  });
  poll->start(5);
}

class QtDialogServiceTest : public ::testing::Test {
 protected:
  // Declared before the service, which is given its address; the tests check that the message
  // boxes have it as their parent.
  QWidget owner;
  QtDialogService dialogs{&owner};
};

TEST_F(QtDialogServiceTest, MessageBoxHasTheTitleTextIconAndOnlyAnOkButton) {
  const struct {
    DialogService::Icon icon;
    QMessageBox::Icon shown;
  } cases[] = {
      {DialogService::Icon::Information, QMessageBox::Information},
      {DialogService::Icon::Warning, QMessageBox::Warning},
      {DialogService::Icon::Error, QMessageBox::Critical},
  };
  owner.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.icon));
    // Shows that the answer ran. If the call returned without opening a box, none of the checks
    // inside the answer would be made and the test would pass unnoticed.
    bool seen = false;
    WhenOpen<QMessageBox>([&](QMessageBox& box) {
      seen = true;
      // Qt would show the program's name in an empty title, so the box gets a blank one.
      EXPECT_FALSE(box.windowTitle().isEmpty());
      EXPECT_TRUE(box.windowTitle().trimmed().isEmpty());
      EXPECT_EQ(box.text(), QStringLiteral("Текст\nвторая строка"));
      EXPECT_EQ(box.icon(), c.shown);
      EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
      EXPECT_EQ(box.parentWidget(), &owner);
      EXPECT_TRUE(box.isModal());
      // Ends the box's event loop, which lets ShowMessage below return.
      box.button(QMessageBox::Ok)->click();
    });
    dialogs.ShowMessage("", "Текст\nвторая строка", c.icon);
    EXPECT_TRUE(seen);
  }
}

TEST_F(QtDialogServiceTest, QuestionOffersYesAndNoWithNoAsTheDefault) {
  // Besides the two buttons, the table covers closing the box without a choice, which has to count
  // as No.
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
    EXPECT_EQ(dialogs.AskYesNo("Создание торрента.", "Прервать?"), c.yes);
  }
}

const std::vector<DialogService::FileFilter> kTorrentFilters = {
    {"Торрент-файлы (*.torrent)", "*.torrent"}, {"Все файлы", "*.*"}};
// The filters as Qt has to receive them. A caption that already carries its pattern stays as it
// is, while the second gains one. Its *.* becomes * because Qt matches the pattern literally, and
// *.* would hide names without a dot.
const QStringList kQtFilters = {QStringLiteral("Торрент-файлы (*.torrent)"),
                                QStringLiteral("Все файлы (*)")};

TEST_F(QtDialogServiceTest, SaveChooserTakesAnExistingFileWithoutAskingAndSaysWhichFilter) {
  testing::TempDir dir;
  // The name has no extension on purpose: the path has to come back unchanged under the *.torrent
  // filter too.
  const std::string existing = dir.WriteFile("kept", "x");
  owner.show();
  // Both filters are tried, so an index that stayed at the default 0 would fail in the second
  // pass.
  for (const int filter : {0, 1}) {
    SCOPED_TRACE(filter);
    WhenOpen<QFileDialog>([&](QFileDialog& chooser) {
      EXPECT_EQ(chooser.acceptMode(), QFileDialog::AcceptSave);
      EXPECT_TRUE(chooser.testOption(QFileDialog::DontConfirmOverwrite));
      EXPECT_EQ(chooser.nameFilters(), kQtFilters);
      EXPECT_EQ(chooser.selectedNameFilter(), chooser.nameFilters().front());
      chooser.selectNameFilter(chooser.nameFilters().at(filter));
      chooser.selectFile(QString::fromStdString(existing));
      // As the chooser's own button does; QFileDialog keeps accept() for itself.
      static_cast<QDialog&>(chooser).accept();
    });
    const DialogService::FileChoice choice = dialogs.ChooseFileToSave(kTorrentFilters);
    EXPECT_EQ(choice.path, existing);
    EXPECT_EQ(choice.filterIndex, filter);
    // Choosing a file only names it: the content must still be there, neither truncated nor
    // rewritten.
    EXPECT_EQ(testing::ReadFile(existing), "x");
  }
}

TEST_F(QtDialogServiceTest, CancelledChoosersAnswerAnEmptyPath) {
  owner.show();
  const auto cancel = [](QFileDialog& chooser) { chooser.reject(); };
  WhenOpen<QFileDialog>(cancel);
  EXPECT_EQ(dialogs.ChooseFileToOpen(kTorrentFilters).path, "");
  // Armed again because each WhenOpen serves a single dialog.
  WhenOpen<QFileDialog>(cancel);
  EXPECT_EQ(dialogs.ChooseFileToSave(kTorrentFilters).path, "");
  WhenOpen<QFileDialog>([](QFileDialog& chooser) {
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Укажите путь к папке с файлами торрента."));
    EXPECT_EQ(chooser.fileMode(), QFileDialog::Directory);
    chooser.reject();
  });
  EXPECT_EQ(dialogs.ChooseFolder("Укажите путь к папке с файлами торрента."), "");
}

// Qt's own texts speak the windows' language, whatever the locale the tests run under.
TEST_F(QtDialogServiceTest, StandardButtonsAndChoosersSpeakRussian) {
  owner.show();
  QStringList buttons;
  WhenOpen<QMessageBox>([&](QMessageBox& box) {
    // The texts are copied while the box is open, as the reference is good only during the answer.
    // The & in them marks the keyboard shortcut letter.
    buttons = {box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text()};
    box.button(QMessageBox::No)->click();
  });
  dialogs.AskYesNo("", "?");
  EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Да"), QStringLiteral("&Нет")}));
  // Qt's Russian translation keeps a Latin "OK"; a Russian Windows writes it in Cyrillic.
  QString ok;
  WhenOpen<QMessageBox>([&](QMessageBox& box) {
    ok = box.button(QMessageBox::Ok)->text();
    box.button(QMessageBox::Ok)->click();
  });
  dialogs.ShowMessage("", "!", DialogService::Icon::Information);
  EXPECT_EQ(ok, QStringLiteral("ОК"));

  QStringList labels;
  QString title;
  WhenOpen<QFileDialog>([&](QFileDialog& chooser) {
    title = chooser.windowTitle();
    // These are the object names inside Qt's own chooser widget; a native system chooser would
    // have no such labels to find.
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
      const auto* label = chooser.findChild<QLabel*>(QLatin1String(name));
      // A missing label adds an empty string, so the list keeps three entries and the comparison
      // below shows which one failed.
      labels.append(label == nullptr ? QString() : label->text());
    }
    chooser.reject();
  });
  dialogs.ChooseFileToOpen(kTorrentFilters);
  EXPECT_EQ(title, QStringLiteral("Открыть"));
  EXPECT_EQ(labels, (QStringList{QStringLiteral("Перейти к:"), QStringLiteral("&Имя файла:"),
                                 QStringLiteral("Типы файлов:")}));
}

// Qt writes sizes and times in the system's locale; the windows' chooser writes them in Russian
// whatever the locale the program runs under.
TEST_F(QtDialogServiceTest, QtsOwnChooserListsSizesAndTimesInRussian) {
  testing::TempDir dir;
  const std::string file = dir.WriteFile("данные.torrent", std::string(20480, 'x'));
  // A fixed moment, so the listed time does not depend on when the test runs. The expected text is
  // made from the same value in local time, so the time zone does not matter either.
  const QDateTime modified = QDateTime::fromSecsSinceEpoch(1700000000);
  {
    // The time can be set only through an open file; the block closes it again before the chooser
    // lists the folder.
    QFile touched(QString::fromStdString(file));
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(modified, QFileDevice::FileModificationTime));
  }
  owner.show();
  QStringList details;
  WhenOpen<QFileDialog>([&](QFileDialog& chooser) {
    chooser.setDirectory(QString::fromStdString(dir.Path()));
    const auto* view = chooser.findChild<QTreeView*>(QStringLiteral("treeView"));
    // The view's indexes belong to the proxy model, so rows have to be read through it. Without a
    // proxy this is null, the loop is skipped and the comparison at the end fails.
    const QAbstractItemModel* model = chooser.proxyModel();
    // The folder is listed by a thread of Qt's; the bound only keeps a broken build from hanging.
    QElapsedTimer waited;
    waited.start();
    while (details.isEmpty() && view != nullptr && model != nullptr && waited.elapsed() < 10000) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      // Read anew on each pass, since the root may change while the folder is still loading.
      const QModelIndex root = view->rootIndex();
      for (int row = 0; row < model->rowCount(root); ++row) {
        if (model->index(row, 0, root).data().toString() == QStringLiteral("данные.torrent")) {
          // Column 1 is the size and column 3 the modification time; column 2, the type, is left
          // out.
          details = {model->index(row, 1, root).data().toString(),
                     model->index(row, 3, root).data().toString()};
        }
      }
    }
    // Reached whether or not the row was found, so the call below returns in both cases.
    chooser.reject();
  });
  dialogs.ChooseFileToOpen(kTorrentFilters);
  // 20480 bytes / 1024 = 20, written with two decimals and the Russian decimal comma.
  EXPECT_EQ(details, (QStringList{QStringLiteral("20,00 КБ"),
                                  modified.toString(QStringLiteral("dd.MM.yyyy hh:mm"))}));
}

}  // namespace
}  // namespace seedcraft
