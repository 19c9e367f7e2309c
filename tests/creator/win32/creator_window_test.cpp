// The creator's Win32 window driven through its controls, running real jobs on real files.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/torrent_loader.h"
#include "creator/creator_messages.h"
#include "creator/creator_presenter.h"
#include "creator/creator_layout.h"
#include "creator/win32/creator_main_window.h"
#include "gui/win32/program_start.h"
#include "gui/win32/win32_ui_loop.h"
#include "tests/support/fake_dialog_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/win32_probe.h"

namespace seedcraft {
namespace {

using namespace creator_layout;
using testing::Click;
using testing::FakeDialogService;
using testing::SetText;
using testing::TextOf;

std::string Pattern(std::size_t size, char seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7 % 251);
  return bytes;
}

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

void WriteAt(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
}

class CreatorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window_.Create()); }
  HWND Control(int id) const { return window_.Control(id); }

  // The folder that a peer on the other side checks afterwards, when the test run names one.
  std::filesystem::path ResultsFolder() const {
    const char* results = std::getenv("SEEDCRAFT_WIN32_RESULTS");
    return results != nullptr ? std::filesystem::path(results) : dir_.path();
  }

  // Takes the window's events until the job's end has been checked. The bound only keeps a
  // broken build from hanging the run.
  void WaitForJobEnd() {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (window_.presenter().HasJobThread() && std::chrono::steady_clock::now() < giveUp) {
      loop_.ProcessEvents(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(window_.presenter().HasJobThread());
  }

  ProgramStart start_;
  testing::TempDir dir_;
  FakeDialogService dialogs_;
  Win32UiLoop loop_;
  CreatorMainWindow window_{dialogs_, loop_};
};

TEST_F(CreatorWindowTest, CreatesAPrivateTorrentOfAFolderWithTwoTrackersAndAComment) {
  // A Cyrillic name: every path crosses the UTF-8 and UTF-16 boundary intact.
  const std::filesystem::path content = ResultsFolder() / u8"Раздача";
  std::filesystem::remove_all(content);
  std::filesystem::create_directories(content / "sub");
  const std::vector<std::pair<std::string, std::string>> files = {
      {"a.bin", Pattern(40000, 'a')}, {"sub/b.bin", Pattern(70001, 'b')}, {"c.txt", "c"}};
  for (const auto& [name, bytes] : files) {
    WriteAt(content / name, bytes);
  }
  const std::string output = (ResultsFolder() / "created").string();

  Click(Control(kFolderOption));
  dialogs_.QueueFolder(Utf8(content));
  Click(Control(kContentChooser));
  // Typed without an extension, with the .torrent filter: the extension is added.
  dialogs_.QueueFile(output, 0);
  Click(Control(kTorrentChooser));
  EXPECT_EQ(TextOf(Control(kTorrentPathEdit)), output + ".torrent");
  SetText(Control(kTrackersEdit), "  http://one.example/announce \r\n\r\n\t\r\nudp://two.example:6969");
  SetText(Control(kCommentEdit), "Комментарий");
  Click(Control(kPrivateCheck));
  SendMessageW(Control(kPieceSizeCombo), CB_SETCURSEL, 1, 0);
  Click(Control(kCreateButton));
  EXPECT_TRUE(window_.presenter().HasJobThread());
  WaitForJobEnd();

  ASSERT_EQ(dialogs_.messages().size(), 1u);
  EXPECT_EQ(dialogs_.messages()[0].title, creator_messages::kBoxTitle);
  EXPECT_EQ(dialogs_.messages()[0].text, creator_messages::kCreated);
  EXPECT_EQ(dialogs_.messages()[0].icon, DialogService::Icon::Information);
  EXPECT_EQ(SendMessageW(Control(kProgressBar), PBM_GETPOS, 0, 0), 100);

  TorrentInfo created;
  ASSERT_TRUE(LoadTorrent(output + ".torrent", created));
  EXPECT_EQ(created.announceList, (std::vector<std::string>{"http://one.example/announce",
                                                            "udp://two.example:6969"}));
  EXPECT_EQ(created.comment, "Комментарий");
  EXPECT_EQ(created.isPrivate, 1);
  EXPECT_EQ(created.createdBy, "Seedcraft 2.0");
  EXPECT_EQ(created.info.pieceLength, 16384);
  EXPECT_EQ(created.info.name, "Раздача");
  EXPECT_EQ(created.info.files.size(), 3u);
  EXPECT_EQ(created.info.totalLength, 40000 + 70001 + 1);
}

TEST_F(CreatorWindowTest, ClosingDuringAJobAndAnsweringYesStopsItAndLeavesNoFile) {
  const std::string content = dir_.WriteFile("content.bin", Pattern(1 << 20, 'x'));
  dialogs_.QueueFile(content);
  Click(Control(kContentChooser));
  const std::string output = dir_.Path("out.torrent");
  dialogs_.QueueFile(output, 1);
  Click(Control(kTorrentChooser));
  Click(Control(kCreateButton));
  // No event has been taken since the start, so the job is held at its first progress hand-over:
  // it is still running when the close box is pressed.
  dialogs_.QueueAnswer(true);
  SendMessageW(window_.hwnd(), WM_CLOSE, 0, 0);

  EXPECT_FALSE(window_.presenter().HasJobThread());
  ASSERT_EQ(dialogs_.questions().size(), 1u);
  EXPECT_EQ(dialogs_.questions()[0].text, creator_messages::kAbortQuestion);
  ASSERT_EQ(dialogs_.messages().size(), 1u);
  EXPECT_EQ(dialogs_.messages()[0].text, creator_messages::kAborted);
  EXPECT_EQ(dialogs_.messages()[0].icon, DialogService::Icon::Warning);
  EXPECT_EQ(TextOf(Control(kStatusLabel)), "");
  EXPECT_EQ(SendMessageW(Control(kProgressBar), PBM_GETPOS, 0, 0), 0);
  // Nothing but the content is left in the folder.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"content.bin"});
  // The window stays open; a further close ends the program.
  EXPECT_TRUE(IsWindow(window_.hwnd()));
  EXPECT_TRUE(window_.presenter().OnClose());
}

TEST_F(CreatorWindowTest, AWindowDestroyedDuringAJobStopsItTakesNoMoreClicksAndLeavesNoFile) {
  const std::string content = dir_.WriteFile("content.bin", Pattern(1 << 20, 'z'));
  const std::string output = dir_.Path("out.torrent");
  {
    FakeDialogService dialogs;
    CreatorMainWindow window(dialogs, loop_);
    ASSERT_TRUE(window.Create());
    dialogs.QueueFile(content);
    Click(window.Control(kContentChooser));
    dialogs.QueueFile(output, 1);
    Click(window.Control(kTorrentChooser));
    Click(window.Control(kCreateButton));
    // Taken while the job stops, after the presenter has begun to go.
    PostMessageW(window.hwnd(), WM_COMMAND, MAKEWPARAM(kCreateButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(window.Control(kCreateButton)));
    PostMessageW(window.hwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(window.presenter().HasJobThread());
  }
  EXPECT_FALSE(std::filesystem::exists(output));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

TEST_F(CreatorWindowTest, ClicksWhileAJobRunsDoNothingAndTheOptionsEmptyTheContentPathAfterIt) {
  const std::string content = dir_.WriteFile("content.bin", Pattern(100000, 'y'));
  dialogs_.QueueFile(content);
  Click(Control(kContentChooser));
  dialogs_.QueueFile(dir_.Path("out.torrent"), 1);
  Click(Control(kTorrentChooser));
  Click(Control(kCreateButton));
  Click(Control(kFolderOption));
  Click(Control(kContentChooser));
  Click(Control(kCreateButton));
  EXPECT_EQ(TextOf(Control(kContentPathEdit)), content);
  EXPECT_EQ(dialogs_.choosers().size(), 2u);
  WaitForJobEnd();

  Click(Control(kFileOption));
  EXPECT_EQ(TextOf(Control(kContentPathEdit)), "");
}

}  // namespace
}  // namespace seedcraft
