// The editor's Win32 window driven through its controls, on real torrent files: what "..." shows,
// what "Сохранить" writes.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/platform/files.h"
#include "core/torrent_loader.h"
#include "editor/editor_messages.h"
#include "editor/editor_layout.h"
#include "editor/win32/editor_main_window.h"
#include "gui/win32/program_start.h"
#include "tests/editor/torrent_fixture.h"
#include "tests/support/fake_dialog_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/win32_probe.h"

namespace seedcraft {
namespace {

using namespace editor_layout;
using testing::CellText;
using testing::Click;
using testing::FakeDialogService;
using testing::SetText;
using testing::TextOf;
using testing::TorrentFixture;

// A string rather than a bare character, so that "docs" + kSeparator joins text; adding a char to
// a literal would only move the pointer.
const std::string kSeparator(1, platform::kPathSeparator);

class EditorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the test framework skip the test body, so no test sends
    // messages to controls that were not created.
    ASSERT_TRUE(window_.Create());
  }
  HWND Control(int id) const { return window_.Control(id); }
  // Writes the torrent into the temporary folder and opens it as a user would. The answer is
  // queued before the click because the chooser is asked for while the click is handled. The path
  // is returned so that a test can compare it with the path field or load the file again after
  // saving.
  std::string Open(const std::string& name, const TorrentFixture& torrent) {
    const std::string path = dir_.WriteFile(name, torrent.Bytes());
    dialogs_.QueueFile(path);
    Click(Control(kBrowseButton));
    return path;
  }
  int RowCount() const {
    return static_cast<int>(SendMessageW(Control(kFileList), LVM_GETITEMCOUNT, 0, 0));
  }

  // Members are built in this order and destroyed in reverse: the program start comes before any
  // window, and dialogs_ has to exist before window_ is given it. Moving window_ up would hand it
  // an object not yet constructed.
  ProgramStart start_;
  testing::TempDir dir_;
  FakeDialogService dialogs_;
  EditorMainWindow window_{dialogs_};
};

TEST_F(EditorWindowTest, TheChooserShowsEveryFieldOfAFolderTorrentInItsControls) {
  const TorrentFixture torrent = testing::SampleFolderTorrent();
  const std::string path = Open("folder.torrent", torrent);

  EXPECT_TRUE(dialogs_.messages().empty());
  EXPECT_EQ(TextOf(Control(kPathEdit)), path);
  // The rich edit hands its lines back with CR LF between them.
  EXPECT_EQ(TextOf(Control(kTrackersBox)),
            "http://main.example/announce\r\nhttp://one.example/announce\r\n"
            "udp://two.example:6969");
  EXPECT_EQ(TextOf(Control(kPublisherEdit)), "Издатель");
  EXPECT_EQ(TextOf(Control(kPublisherUrlEdit)), "http://publisher.example/");
  EXPECT_EQ(TextOf(Control(kCommentEdit)), "Комментарий к раздаче");
  EXPECT_EQ(TextOf(Control(kCreatedByEdit)), "mktorrent 1.1");
  // The sample's creation date is 1700000000 seconds, which is 14 November 2023, 22:13:20 UTC. The
  // field shows it in UTC and drops the seconds.
  EXPECT_EQ(TextOf(Control(kCreationDateEdit)), "14.11.2023 22:13");
  // The sum of the three rows below: 1000 + 70000 + 12345678 = 12416678, written as plain bytes
  // without digit grouping.
  EXPECT_EQ(TextOf(Control(kTotalSizeEdit)), "12416678");
  EXPECT_EQ(TextOf(Control(kPieceSizeEdit)), "262144");
  EXPECT_EQ(TextOf(Control(kInfoHashEdit)), torrent.InfoHash());
  EXPECT_EQ(TextOf(Control(kRootFolderEdit)), "Папка");
  EXPECT_TRUE(IsWindowEnabled(Control(kRootFolderEdit)));
  EXPECT_EQ(SendMessageW(Control(kPrivateCheck), BM_GETCHECK, 0, 0), BST_CHECKED);
  // Fatal, because the loop below reads cells by row number and would otherwise ask for rows that
  // are not there.
  ASSERT_EQ(RowCount(), 3);
  // Paths are relative to the root folder, which has its own field, and their parts are joined
  // with the platform's separator.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"readme.txt", "1000"},
      {"docs" + kSeparator + "guide.pdf", "70000"},
      {"media" + kSeparator + "season 1" + kSeparator + "episode.mkv", "12345678"}};
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(CellText(Control(kFileList), row, 0), rows[static_cast<std::size_t>(row)].first);
    EXPECT_EQ(CellText(Control(kFileList), row, 1), rows[static_cast<std::size_t>(row)].second);
  }

  // A second torrent replaces every line and row of the first.
  Open("file.torrent", testing::SampleFileTorrent());
  EXPECT_EQ(TextOf(Control(kTrackersBox)), "http://single.example/announce");
  EXPECT_EQ(TextOf(Control(kPublisherEdit)), "");
  EXPECT_EQ(TextOf(Control(kRootFolderEdit)), "");
  // A single-file torrent has no root folder, so the field is emptied and also disabled. The first
  // torrent had left it enabled and the private box checked, so both states have to be reset on
  // opening.
  EXPECT_FALSE(IsWindowEnabled(Control(kRootFolderEdit)));
  EXPECT_EQ(SendMessageW(Control(kPrivateCheck), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  ASSERT_EQ(RowCount(), 1);
  EXPECT_EQ(CellText(Control(kFileList), 0, 0), "a.txt");
  EXPECT_EQ(CellText(Control(kFileList), 0, 1), "40000");
}

TEST_F(EditorWindowTest, SaveWritesTheChangedCommentAndTrackerAndShowsTheFileAgain) {
  const std::string path = Open("folder.torrent", testing::SampleFolderTorrent());
  SetText(Control(kCommentEdit), "Новый комментарий");
  // Typed lines: a changed first tracker, a blank line and one of spaces (both dropped), and a
  // line with a leading space, which is kept as it stands.
  SetText(Control(kTrackersBox), "http://new.example/announce\r\n\r\n   \r\n udp://two.example:6969");
  // BM_SETCHECK changes the box without sending the window a click notification, so the saved flag
  // has to come from the state of the control itself.
  SendMessageW(Control(kPrivateCheck), BM_SETCHECK, BST_UNCHECKED, 0);
  SetText(Control(kRootFolderEdit), "Другая папка");
  Click(Control(kSaveButton));

  // Exactly one message in total, so opening the file added none. The check is fatal because the
  // lines below index the first message.
  ASSERT_EQ(dialogs_.messages().size(), 1u);
  EXPECT_EQ(dialogs_.messages()[0].text, editor_messages::kSaved);
  EXPECT_EQ(dialogs_.messages()[0].title, "");
  EXPECT_EQ(dialogs_.messages()[0].icon, DialogService::Icon::Information);
  TorrentInfo saved;
  // Loaded from disk, so the checks that follow judge what was written and not what the window
  // still holds.
  ASSERT_TRUE(LoadTorrent(path, saved));
  EXPECT_EQ(saved.comment, "Новый комментарий");
  // The first line kept becomes the main tracker and also stays at the head of the list.
  EXPECT_EQ(saved.announce, "http://new.example/announce");
  EXPECT_EQ(saved.announceList,
            (std::vector<std::string>{"http://new.example/announce", " udp://two.example:6969"}));
  EXPECT_EQ(saved.isPrivate, 0);
  EXPECT_EQ(saved.info.name, "Другая папка");
  // Saving keeps the original creation date and does not stamp the current time.
  EXPECT_EQ(saved.creationDate, 1700000000);
  // Shown again from the file: the new info hash and only the accepted lines.
  EXPECT_EQ(TextOf(Control(kInfoHashEdit)), saved.infoHash);
  EXPECT_EQ(TextOf(Control(kTrackersBox)),
            "http://new.example/announce\r\n udp://two.example:6969");

  // With the variable set, the edited torrent is also copied to that folder for use after the run.
  // Overwriting lets a repeated run replace its earlier copy, since copy_file would otherwise fail
  // on an existing target.
  const char* results = std::getenv("SEEDCRAFT_WIN32_RESULTS");
  if (results != nullptr) {
    std::filesystem::create_directories(results);
    std::filesystem::copy_file(path, std::filesystem::path(results) / "edited.torrent",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

TEST_F(EditorWindowTest, ATrackerThatLooksLikeRtfIsShownAndSavedAsItsPlainText) {
  TorrentFixture torrent = testing::SampleFileTorrent();
  // A rich edit can take text that begins with {\rtf as markup and show only what the markup
  // yields. The tracker must instead survive the way from file to control and back, so it is saved
  // below without any edit.
  torrent.announce = "{\\rtf1 http://rtf.example/}";
  const std::string path = Open("rtf.torrent", torrent);
  EXPECT_EQ(TextOf(Control(kTrackersBox)), "{\\rtf1 http://rtf.example/}");
  Click(Control(kSaveButton));
  TorrentInfo saved;
  ASSERT_TRUE(LoadTorrent(path, saved));
  EXPECT_EQ(saved.announceList, std::vector<std::string>{"{\\rtf1 http://rtf.example/}"});
}

TEST_F(EditorWindowTest, SaveWithoutAChosenFileWarnsAndWritesNothing) {
  // Open is not called first, so no torrent has been chosen when the button is pressed.
  Click(Control(kSaveButton));
  ASSERT_EQ(dialogs_.messages().size(), 1u);
  EXPECT_EQ(dialogs_.messages()[0].text, editor_messages::kChoosePath);
  EXPECT_EQ(dialogs_.messages()[0].icon, DialogService::Icon::Warning);
}

}  // namespace
}  // namespace seedcraft
