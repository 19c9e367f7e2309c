// What a user does with the creator's window, run on the real window of each frontend through
// its driver: the controls the user sees, the keyboard, real jobs on real files, the abort on
// close and dropped paths. Every torrent written is loaded back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/platform/files.h"
#include "core/platform/path.h"
#include "core/torrent_loader.h"
#include "creator/creation_job.h"
#include "creator/progress_rules.h"
#include "program_version.h"
#include "tests/creator/creator_window_driver.h"
#include "tests/creator/support/slow_reads.h"
#include "tests/support/temp_dir.h"

namespace seedcraft::testing {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

const std::string kSeparator(1, platform::kPathSeparator);
const std::string kBoxTitle = "Создание торрента.";
const std::string kSuccess = "information|" + kBoxTitle + "|Торрент-файл успешно создан.";
const std::string kAborted =
    "warning|" + kBoxTitle + "|Торрент файл не был создан - прервано по запросу пользователя.";

std::string Pattern(std::size_t size, char seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7 % 251);
  return bytes;
}

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A UTF-8 path as the file system takes it: a plain string would be read in the ANSI code page
// on Windows.
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(Utf8(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

class CreatorScenario : public ::testing::Test {
 protected:
  CreatorScenario() : creator_(OpenCreatorWindow(dialogs_)) {}

  WindowDriver& window() { return creator_->window(); }
  bool JobRunning() { return creator_->presenter().HasJobThread(); }

  void ChooseFile(const std::string& path) {
    dialogs_.QueueFile(path);
    window().Click("contentChooserButton");
  }
  void ChooseFolder(const std::string& path) {
    dialogs_.QueueFolder(path);
    window().Click("contentChooserButton");
  }
  void ChooseOutput(const std::string& path, int filterIndex) {
    dialogs_.QueueFile(path, filterIndex);
    window().Click("torrentChooserButton");
  }

  // Presses "Создать" and takes the window's events until the job's outcome is shown.
  std::string RunJob() {
    const std::size_t shown = dialogs_.messages().size();
    window().Click("createButton");
    EXPECT_TRUE(window().RunUntil([&] {
      return !JobRunning() && dialogs_.messages().size() > shown;
    })) << "no outcome";
    EXPECT_EQ(dialogs_.messages().size(), shown + 1);
    return dialogs_.messages().empty() ? std::string() : dialogs_.MessageLines().back();
  }

  // Starts a job on a large file and waits until the status line shows the file being hashed,
  // shortened. Meant for a test that slows the reads down.
  void StartSlowJob(const std::string& output) {
    const std::string content = dir_.WriteFile("папка с данными/ещё глубже/big.bin", "x");
    std::filesystem::resize_file(PathOf(content), 256u << 20);
    ChooseFile(content);
    ChooseOutput(output, 1);
    window().Click("createButton");
    ASSERT_TRUE(JobRunning());
    const std::string shortened = ShortenStatusText(content);
    ASSERT_NE(shortened, content);
    ASSERT_TRUE(window().RunUntil([&] { return window().Text("statusLabel") == shortened; }, 60s))
        << "hashing did not start; status: " << window().Text("statusLabel");
  }

  // Declared in this order so that the window goes first: a job it stops still reports to the
  // dialogs and writes into the folder.
  FakeDialogService dialogs_;
  TempDir dir_;
  std::unique_ptr<OpenCreator> creator_;
};

TEST_F(CreatorScenario, CreatesAPrivateTorrentOfAFolderWithTwoTrackersAndAComment) {
  const std::string peers = PeerResultsFolder();
  const std::filesystem::path results = peers.empty() ? dir_.path() : PathOf(peers);
  // A Cyrillic name: every path crosses the window's text boundary intact.
  const std::filesystem::path content = results / u8"Раздача";
  std::filesystem::remove_all(content);
  std::filesystem::create_directories(content / "sub");
  const std::vector<std::pair<std::string, std::string>> files = {
      {"a.bin", Pattern(40000, 'a')}, {"sub/b.bin", Pattern(70001, 'b')}, {"c.txt", "c"}};
  for (const auto& [name, bytes] : files) {
    std::ofstream(content / name, std::ios::binary) << bytes;
  }
  const std::string output = Utf8(results / "created");

  window().Click("folderOption");
  ChooseFolder(Utf8(content));
  EXPECT_EQ(window().Text("contentPathEdit"), Utf8(content) + kSeparator);
  // Typed without an extension, with the .torrent filter: the extension is added.
  ChooseOutput(output, 0);
  EXPECT_EQ(window().Text("torrentPathEdit"), output + ".torrent");
  window().SetText("trackersEdit", "  http://one.example/announce \n\n\t\nudp://two.example:6969");
  window().SetText("commentEdit", "Комментарий");
  window().Click("privateCheck");
  window().SelectItem("pieceSizeCombo", 1);
  EXPECT_EQ(window().Text("pieceSizeCombo"), "16 КБ");

  EXPECT_EQ(RunJob(), kSuccess);
  // The hasher's last call, an empty text at 100 %, is what the window keeps.
  EXPECT_EQ(window().Position("progressBar"), 100);
  EXPECT_EQ(window().Text("statusLabel"), "");

  TorrentInfo created;
  ASSERT_TRUE(LoadTorrent(output + ".torrent", created));
  EXPECT_EQ(created.announce, "http://one.example/announce");
  EXPECT_EQ(created.announceList,
            (std::vector<std::string>{"http://one.example/announce", "udp://two.example:6969"}));
  // One tier, in the order typed: the file's own bytes say so, whatever a reader shuffles.
  EXPECT_NE(ReadFile(output + ".torrent")
                .find("8:announce27:http://one.example/announce13:announce-list"
                      "ll27:http://one.example/announce22:udp://two.example:6969ee"),
            std::string::npos);
  EXPECT_EQ(created.comment, "Комментарий");
  EXPECT_EQ(created.isPrivate, 1);
  EXPECT_EQ(created.createdBy, kProductAndVersion);
  EXPECT_EQ(created.info.pieceLength, 16384);
  EXPECT_EQ(created.info.name, "Раздача");
  EXPECT_EQ(created.info.files.size(), 3u);
  EXPECT_EQ(created.info.totalLength, 40000 + 70001 + 1);

  // The same content made by the creation job itself, with the inputs the window was given: the
  // same info dictionary, so the same info hash.
  CreationJob direct;
  direct.contentPath = Utf8(content) + kSeparator;
  direct.torrentPath = dir_.Path("direct.torrent");
  direct.createdBy = kProductAndVersion;
  direct.isFolder = 1;
  direct.pieceLength = 16384;
  direct.isPrivate = 1;
  direct.progress = [](const std::string&, float) {};
  ASSERT_TRUE(RunCreationJob(direct));
  TorrentInfo expected;
  ASSERT_TRUE(LoadTorrent(direct.torrentPath, expected));
  EXPECT_EQ(created.infoHash, expected.infoHash);

  CheckWithPeers(output + ".torrent", Utf8(results));
}

// The abort through the real window and loop: No leaves the job running; Yes stops it, and the
// wait keeps delivering the worker's progress until it has; a further close closes.
TEST_F(CreatorScenario, ClosingDuringAJobAsksAndYesStopsItLeavingNoFile) {
  SlowReads reads;  // stays slow: the job must stop within one read, not by finishing
  platform::ScopedFileIo slowly(reads);
  StartSlowJob(dir_.Path("out.torrent"));

  dialogs_.QueueAnswer(false);
  EXPECT_FALSE(window().Close());
  EXPECT_TRUE(JobRunning());
  dialogs_.QueueAnswer(true);
  EXPECT_FALSE(window().Close());

  ASSERT_EQ(dialogs_.questions().size(), 2u);
  for (const FakeDialogService::Message& question : dialogs_.questions()) {
    EXPECT_EQ(question.title, kBoxTitle);
    EXPECT_EQ(question.text, "Торрент файл в процессе создания.\nПрервать?");
  }
  EXPECT_FALSE(JobRunning());
  EXPECT_EQ(dialogs_.MessageLines(), Lines{kAborted});
  EXPECT_EQ(window().Text("statusLabel"), "");
  EXPECT_EQ(window().Position("progressBar"), 0);
  // Nothing but the content is left in the folder.
  EXPECT_EQ(NamesIn(dir_.path()), Lines{"папка с данными"});
  EXPECT_TRUE(window().Close());
}

// Closed before the window has taken a single event since the start: the worker waits on its
// first progress hand-over, which the abort's wait must deliver for the job to stop at all.
TEST_F(CreatorScenario, ClosingBeforeTheFirstProgressIsShownStillStopsTheJob) {
  ChooseFile(dir_.WriteFile("content.bin", Pattern(1 << 20, 'x')));
  ChooseOutput(dir_.Path("out.torrent"), 1);
  window().Click("createButton");
  ASSERT_TRUE(JobRunning());
  dialogs_.QueueAnswer(true);
  EXPECT_FALSE(window().Close());

  EXPECT_FALSE(JobRunning());
  EXPECT_EQ(dialogs_.questions().size(), 1u);
  EXPECT_EQ(dialogs_.MessageLines(), Lines{kAborted});
  EXPECT_EQ(window().Text("statusLabel"), "");
  EXPECT_EQ(window().Position("progressBar"), 0);
  EXPECT_EQ(NamesIn(dir_.path()), Lines{"content.bin"});
  EXPECT_TRUE(window().Close());
}

TEST_F(CreatorScenario, ClicksAndDropsWhileAJobRunsDoNothingAndWorkAgainAfterIt) {
  SlowReads reads;
  platform::ScopedFileIo slowly(reads);
  StartSlowJob(dir_.Path("out.torrent"));
  const std::string content = window().Text("contentPathEdit");
  window().Drop({dir_.MakeFolder("folder")});
  EXPECT_EQ(window().Text("contentPathEdit"), content);
  EXPECT_FALSE(window().IsChecked("folderOption"));
  window().Click("folderOption");
  window().Click("contentChooserButton");
  window().Click("torrentChooserButton");
  window().Click("createButton");
  EXPECT_EQ(window().Text("contentPathEdit"), content);
  EXPECT_EQ(dialogs_.choosers().size(), 2u) << "only the two choosers before the start";
  EXPECT_TRUE(dialogs_.messages().empty());

  reads.slow = false;
  ASSERT_TRUE(window().RunUntil([&] { return !JobRunning(); }));
  EXPECT_EQ(dialogs_.MessageLines(), Lines{kSuccess});
  TorrentInfo created;
  EXPECT_TRUE(LoadTorrent(dir_.Path("out.torrent"), created));
  EXPECT_EQ(created.info.totalLength, std::int64_t{256} << 20);
  // The options work again: a click empties the content path.
  window().Click("fileOption");
  EXPECT_EQ(window().Text("contentPathEdit"), "");
}

// Anywhere on the window, a text box included: one file or folder becomes the content, with its
// option selected, and is not typed into the box.
TEST_F(CreatorScenario, ADroppedFileOrFolderBecomesTheContent) {
  const std::string file = dir_.WriteFile("a.txt", "abc");
  const std::string folder = dir_.MakeFolder("Папка");
  window().Drop({folder});
  EXPECT_TRUE(window().IsChecked("folderOption"));
  EXPECT_EQ(window().Text("contentPathEdit"), folder + kSeparator);
  window().Drop({file}, "trackersEdit");
  EXPECT_FALSE(window().IsChecked("folderOption"));
  EXPECT_TRUE(window().IsChecked("fileOption"));
  EXPECT_EQ(window().Text("contentPathEdit"), file);
  EXPECT_EQ(window().Text("trackersEdit"), "");
  window().Drop({folder}, "commentEdit");
  EXPECT_EQ(window().Text("contentPathEdit"), folder + kSeparator);
  EXPECT_EQ(window().Text("commentEdit"), "");

  // An empty file is refused as the chooser refuses it; so are two paths at once.
  window().Drop({dir_.WriteFile("empty.txt", "")});
  window().Drop({file, folder});
  EXPECT_EQ(window().Text("contentPathEdit"), folder + kSeparator);
  EXPECT_TRUE(window().IsChecked("folderOption"));
  EXPECT_TRUE(dialogs_.messages().empty());
}

// Tab walks the Tab stops in creation order and wraps both ways; the trackers box passes Tab
// on; the arrows move within the option group and select what they reach, which empties the
// content path as a click does; Enter presses the focused button.
TEST_F(CreatorScenario, TheKeyboardWalksTheControlsAsInAWindowsDialog) {
  EXPECT_EQ(window().FocusedRole(), "fileOption");
  window().Focus("contentPathEdit");
  Lines forward;
  for (int i = 0; i < 9; ++i) {
    window().Press(Key::Tab);
    forward.push_back(window().FocusedRole());
  }
  EXPECT_EQ(forward, (Lines{"contentChooserButton", "torrentPathEdit", "torrentChooserButton",
                            "trackersEdit", "commentEdit", "privateCheck", "pieceSizeCombo",
                            "createButton", "fileOption"}));
  window().Press(Key::ShiftTab);
  EXPECT_EQ(window().FocusedRole(), "createButton");
  window().Focus("trackersEdit");
  window().Press(Key::Tab);
  EXPECT_EQ(window().FocusedRole(), "commentEdit");
  EXPECT_EQ(window().Text("trackersEdit"), "");

  ChooseFile(dir_.WriteFile("a.txt", "abc"));
  ASSERT_NE(window().Text("contentPathEdit"), "");
  window().Focus("fileOption");
  window().Press(Key::Right);
  EXPECT_EQ(window().FocusedRole(), "folderOption");
  EXPECT_TRUE(window().IsChecked("folderOption"));
  EXPECT_FALSE(window().IsChecked("fileOption"));
  EXPECT_EQ(window().Text("contentPathEdit"), "");
  window().Press(Key::Left);
  EXPECT_EQ(window().FocusedRole(), "fileOption");
  EXPECT_TRUE(window().IsChecked("fileOption"));

  window().Focus("createButton");
  window().Press(Key::Enter);
  EXPECT_EQ(dialogs_.MessageLines(), Lines{"warning|" + kBoxTitle + "|Укажите путь к файлам."});
}

TEST_F(CreatorScenario, ClosingTheWindowDuringAJobStopsItAndRemovesItsFile) {
  SlowReads reads;
  platform::ScopedFileIo slowly(reads);
  StartSlowJob(dir_.Path("out.torrent"));
  creator_.reset();
  EXPECT_EQ(NamesIn(dir_.path()), Lines{"папка с данными"});
  EXPECT_TRUE(dialogs_.messages().empty());
}

}  // namespace
}  // namespace seedcraft::testing
