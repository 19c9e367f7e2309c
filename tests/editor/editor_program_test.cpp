// torrent_editor's command line: the program's own start in this process with the real Qt
// dialogs, and the built program for what it refuses.
#include "editor/qt/editor_program.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QStyleOptionButton>
#include <QTimer>
#include <filesystem>
#include <string>

#include "editor/editor_messages.h"
#include "tests/editor/torrent_fixture.h"
#include "tests/support/temp_dir.h"

namespace seedcraft::testing {
namespace {

std::string FieldText(EditorWindow& window, const char* name) {
  return window.findChild<QLineEdit*>(QLatin1String(name))->text().toStdString();
}

// Runs the events the start queued; a box that opens meanwhile is read and closed.
std::string RunStartAndCloseAnyBox(QWidget& owner) {
  std::string shown;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = (box->parentWidget() == &owner ? "owned|" : "not owned|") + box->text().toStdString();
      poll.stop();
      box->button(QMessageBox::Ok)->click();
    }
  });
  poll.start(5);
  QApplication::processEvents();
  QApplication::sendPostedEvents();
  QApplication::processEvents();
  return shown;
}

TEST(EditorProgram, AFileOnTheCommandLineIsOpenedAtStart) {
  TempDir dir;
  const TorrentFixture torrent = SampleFolderTorrent();
  const std::string path = dir.WriteFile("Раздача.torrent", torrent.Bytes());
  EditorProgram program;
  program.Start(ReadStartUpArguments({path}));
  EXPECT_TRUE(program.window().isVisible());
  EXPECT_EQ(RunStartAndCloseAnyBox(program.window()), "");
  EXPECT_EQ(FieldText(program.window(), "pathEdit"), path);
  EXPECT_EQ(FieldText(program.window(), "infoHashEdit"), torrent.InfoHash());
  EXPECT_EQ(FieldText(program.window(), "rootFolderEdit"), "Папка");
}

TEST(EditorProgram, AFileThatFailsToLoadShowsItsMessageOverTheWindow) {
  TempDir dir;
  const std::string path = dir.WriteFile("bad.torrent", "d8:announce3:urle");
  EditorProgram program;
  program.Start(ReadStartUpArguments({path}));
  EXPECT_EQ(RunStartAndCloseAnyBox(program.window()),
            "owned|Ошибка в структуре torrent-файла.\n" + path);
  EXPECT_EQ(FieldText(program.window(), "pathEdit"), path);
  EXPECT_EQ(FieldText(program.window(), "infoHashEdit"), "");
}

// As in a Windows dialog, the focused "..." shows its focus frame before any key is pressed.
TEST(EditorProgram, TheChooserHasTheFocusWithItsCueFromTheStart) {
  EditorProgram program;
  program.Start(ReadStartUpArguments({}));
  QApplication::processEvents();
  auto* browse = program.window().findChild<QPushButton*>(QStringLiteral("browseButton"));
  ASSERT_NE(browse, nullptr);
  EXPECT_EQ(QApplication::focusWidget(), browse);
  QStyleOptionButton option;
  option.initFrom(browse);
  EXPECT_TRUE(option.state & QStyle::State_HasFocus);
  EXPECT_TRUE(option.state & QStyle::State_KeyboardFocusChange);
}

// A relative path is shown as the chooser would give it; a file named on the command line that
// cannot be loaded says why, unlike a chooser's answer.
TEST(EditorProgram, ARelativePathIsShownAbsoluteAndAMissingFileReported) {
  TempDir dir;
  const TorrentFixture torrent = SampleFileTorrent();
  const std::string path = dir.WriteFile("a.torrent", torrent.Bytes());
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  {
    EditorProgram program;
    program.Start(ReadStartUpArguments({"a.torrent"}));
    EXPECT_EQ(RunStartAndCloseAnyBox(program.window()), "");
    EXPECT_EQ(FieldText(program.window(), "pathEdit"), path);
    EXPECT_EQ(FieldText(program.window(), "infoHashEdit"), torrent.InfoHash());
  }
  {
    EditorProgram program;
    program.Start(ReadStartUpArguments({"missing.torrent"}));
    const std::string shown = RunStartAndCloseAnyBox(program.window());
    EXPECT_EQ(shown.rfind("owned|", 0), 0u) << shown;
    EXPECT_NE(shown.find(dir.Path("missing.torrent")), std::string::npos) << shown;
    EXPECT_EQ(FieldText(program.window(), "pathEdit"), dir.Path("missing.torrent"));
  }
  std::filesystem::current_path(before);
}

TEST(EditorProgram, TheBuiltProgramRefusesOtherCommandLinesWithItsUsage) {
  TempDir dir;
  const std::string a = dir.WriteFile("a.torrent", SampleFileTorrent().Bytes());
  for (const QStringList& arguments :
       {QStringList{QString::fromStdString(a), QString::fromStdString(a)},
        QStringList{QStringLiteral("--help")}}) {
    SCOPED_TRACE(arguments.join(u' ').toStdString());
    QProcess editor;
    editor.start(QStringLiteral(SEEDCRAFT_EDITOR_PROGRAM), arguments);
    ASSERT_TRUE(editor.waitForFinished(30000));
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(editor.exitCode(), 2);
    // Qt may say something of its own first.
    EXPECT_TRUE(editor.readAllStandardError().endsWith(editor_messages::kUsage));
    EXPECT_EQ(editor.readAllStandardOutput().toStdString(), "");
  }
}

}  // namespace
}  // namespace seedcraft::testing
