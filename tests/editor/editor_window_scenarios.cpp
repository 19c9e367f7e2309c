// What a user does with the editor's window, run on the real window of each frontend through its
// driver: what "..." and a dropped file show, what "Сохранить" writes (loaded back, the torrent's
// identity judged by its info hash), closing, and the keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/torrent_loader.h"
#include "editor/editor_layout.h"
#include "tests/editor/editor_window_driver.h"
#include "tests/editor/torrent_fixture.h"
#include "tests/support/temp_dir.h"

namespace seedcraft::testing {
namespace {

using Lines = std::vector<std::string>;

const std::string kSaved = "information||Торрент файл успешно модифицирован.";

class EditorScenario : public ::testing::Test {
 protected:
  EditorScenario() : editor_(OpenEditorWindow(dialogs_)) {}

  WindowDriver& window() { return editor_->window(); }
  std::string Write(const std::string& name, const TorrentFixture& torrent) const {
    return dir_.WriteFile(name, torrent.Bytes());
  }
  // Answers the chooser with `path` (empty: cancelled) and presses "...".
  void Choose(const std::string& path) {
    dialogs_.QueueFile(path);
    window().Click("browseButton");
  }
  // Everything the fields, the check box and the list show, one line each.
  Lines Snapshot() {
    Lines lines;
    for (const ControlLayout& control : editor_layout::kControls) {
      switch (control.kind) {
        case ControlKind::Edit:
        case ControlKind::RichEdit:
          lines.push_back(std::string(control.role) + "=" + window().Text(control.role) +
                          (window().IsEnabled(control.role) ? "" : " (disabled)"));
          break;
        case ControlKind::CheckBox:
          lines.push_back(std::string(control.role) + "=" +
                          (window().IsChecked(control.role) ? "checked" : "unchecked"));
          break;
        case ControlKind::ListView:
          for (const auto& [path, size] : window().RowsOf(control.role)) {
            lines.push_back("row=" + path + "|" + size);
          }
          break;
        default:
          break;
      }
    }
    return lines;
  }

  FakeDialogService dialogs_;
  TempDir dir_;
  std::unique_ptr<OpenEditor> editor_;
};

TEST_F(EditorScenario, ShowsEveryFieldOfAFolderTorrentAndASecondLoadReplacesEveryLineAndRow) {
  const TorrentFixture torrent = SampleFolderTorrent();
  const std::string path = Write("folder.torrent", torrent);
  Choose(path);

  EXPECT_TRUE(dialogs_.messages().empty());
  EXPECT_EQ(window().Text("pathEdit"), path);
  // The main tracker comes first, ahead of the tiers run together.
  EXPECT_EQ(window().Text("trackersBox"),
            "http://main.example/announce\nhttp://one.example/announce\nudp://two.example:6969");
  EXPECT_EQ(window().Text("publisherEdit"), "Издатель");
  EXPECT_EQ(window().Text("publisherUrlEdit"), "http://publisher.example/");
  EXPECT_EQ(window().Text("commentEdit"), "Комментарий к раздаче");
  EXPECT_EQ(window().Text("createdByEdit"), "mktorrent 1.1");
  EXPECT_EQ(window().Text("creationDateEdit"), "14.11.2023 22:13");
  EXPECT_EQ(window().Text("totalSizeEdit"), "12416678");
  EXPECT_EQ(window().Text("pieceSizeEdit"), "262144");
  EXPECT_EQ(window().Text("infoHashEdit"), torrent.InfoHash());
  EXPECT_TRUE(window().IsChecked("privateCheck"));
  EXPECT_EQ(window().Text("rootFolderEdit"), "Папка");
  EXPECT_TRUE(window().IsEnabled("rootFolderEdit"));
  EXPECT_EQ(window().RowsOf("fileList"),
            (WindowDriver::Rows{{"readme.txt", "1000"},
                                {NativePath({"docs", "guide.pdf"}), "70000"},
                                {NativePath({"media", "season 1", "episode.mkv"}), "12345678"}}));

  // A single file without a date: nothing of the first torrent remains.
  TorrentFixture second;
  second.announceTiers = {{"http://only.example/a"}};
  second.name = "b.bin";
  second.files = {{20000, {}}};
  Choose(Write("second.torrent", second));
  ASSERT_TRUE(dialogs_.messages().empty());
  EXPECT_EQ(window().Text("trackersBox"), "http://only.example/a");
  for (const char* empty :
       {"publisherEdit", "publisherUrlEdit", "commentEdit", "createdByEdit", "rootFolderEdit"}) {
    EXPECT_EQ(window().Text(empty), "") << empty;
  }
  EXPECT_EQ(window().Text("creationDateEdit"), "01.01.1970 00:00");
  EXPECT_EQ(window().Text("totalSizeEdit"), "20000");
  EXPECT_EQ(window().Text("pieceSizeEdit"), "16384");
  EXPECT_EQ(window().Text("infoHashEdit"), second.InfoHash());
  EXPECT_FALSE(window().IsChecked("privateCheck"));
  EXPECT_FALSE(window().IsEnabled("rootFolderEdit"));
  EXPECT_EQ(window().RowsOf("fileList"), (WindowDriver::Rows{{"b.bin", "20000"}}));
}

TEST_F(EditorScenario, SaveWritesTheEditedFieldsAndShowsTheFileAgainWithItsNewInfoHash) {
  const TorrentFixture torrent = SampleFolderTorrent();
  const std::string path = Write("folder.torrent", torrent);
  Choose(path);
  window().SetText("commentEdit", "Новый комментарий");
  // Typed lines: a changed first tracker, a blank line and one of spaces (both dropped), and a
  // line with a leading space, which is kept as it stands.
  window().SetText("trackersBox", "http://new.example/announce\n\n   \n udp://two.example:6969");
  window().Click("privateCheck");
  window().SetText("rootFolderEdit", "Другая папка");
  window().Click("saveButton");

  EXPECT_EQ(dialogs_.MessageLines(), Lines{kSaved});
  TorrentInfo saved;
  ASSERT_TRUE(LoadTorrent(path, saved));
  EXPECT_EQ(saved.comment, "Новый комментарий");
  EXPECT_EQ(saved.announce, "http://new.example/announce");
  EXPECT_EQ(saved.announceList,
            (std::vector<std::string>{"http://new.example/announce", " udp://two.example:6969"}));
  EXPECT_EQ(saved.isPrivate, 0);
  EXPECT_EQ(saved.info.name, "Другая папка");
  EXPECT_EQ(saved.creationDate, 1700000000);
  EXPECT_EQ(saved.publisher, "Издатель");
  EXPECT_EQ(saved.info.files.size(), 3u);
  EXPECT_EQ(saved.info.totalLength, 12416678);
  // The flag and the name are in the info dictionary: a new identity, shown from the file.
  EXPECT_NE(saved.infoHash, torrent.InfoHash());
  EXPECT_EQ(window().Text("infoHashEdit"), saved.infoHash);
  EXPECT_EQ(window().Text("trackersBox"), "http://new.example/announce\n udp://two.example:6969");
  EXPECT_FALSE(window().IsChecked("privateCheck"));
  EXPECT_EQ(window().Text("rootFolderEdit"), "Другая папка");
  KeepForPeers(path, "edited.torrent");
}

TEST_F(EditorScenario, SaveWritesTheTextsAsTypedAndKeepsTheRestAndTheInfoHash) {
  const TorrentFixture torrent = SampleFolderTorrent();
  const std::string path = Write("t.torrent", torrent);
  Choose(path);
  const std::string longComment(40000, 'x');  // longer than a line edit takes by default
  window().SetText("publisherEdit", " Новый издатель ");
  window().SetText("publisherUrlEdit", "");
  window().SetText("commentEdit", longComment);
  window().SetText("createdByEdit", "редактор");
  // Read-only fields are never read back.
  window().SetText("creationDateEdit", "01.01.2000 00:00");
  window().SetText("totalSizeEdit", "1");
  window().Click("saveButton");

  ASSERT_EQ(dialogs_.MessageLines(), Lines{kSaved});
  TorrentInfo saved;
  ASSERT_TRUE(LoadTorrent(path, saved));
  EXPECT_EQ(saved.publisher, " Новый издатель ");
  EXPECT_EQ(saved.publisherUrl, "");
  EXPECT_EQ(saved.comment, longComment);
  EXPECT_EQ(saved.createdBy, "редактор");
  EXPECT_EQ(saved.creationDate, 1700000000);
  EXPECT_EQ(saved.info.totalLength, 12416678);
  EXPECT_EQ(saved.info.name, "Папка");
  EXPECT_EQ(saved.isPrivate, 1);
  // Nothing of the info dictionary changed, so neither did its hash.
  EXPECT_EQ(saved.infoHash, torrent.InfoHash());
  EXPECT_EQ(window().Text("infoHashEdit"), torrent.InfoHash());
  EXPECT_EQ(window().Text("commentEdit"), longComment);
  EXPECT_EQ(window().Text("creationDateEdit"), "14.11.2023 22:13");
  EXPECT_EQ(ReadFile(path).find("publisher-url"), std::string::npos);
}

// A rich edit would take a text that begins as RTF for RTF: the tracker is shown and saved as the
// plain text it is.
TEST_F(EditorScenario, ATrackerThatLooksLikeRtfIsShownAndSavedAsItsPlainText) {
  TorrentFixture torrent = SampleFileTorrent();
  torrent.announce = "{\\rtf1 http://rtf.example/}";
  const std::string path = Write("rtf.torrent", torrent);
  Choose(path);
  EXPECT_EQ(window().Text("trackersBox"), "{\\rtf1 http://rtf.example/}");
  window().Click("saveButton");
  EXPECT_EQ(dialogs_.MessageLines(), Lines{kSaved});
  TorrentInfo saved;
  ASSERT_TRUE(LoadTorrent(path, saved));
  EXPECT_EQ(saved.announceList, std::vector<std::string>{"{\\rtf1 http://rtf.example/}"});
  EXPECT_EQ(saved.infoHash, torrent.InfoHash());
}

// Before any file, and after a cancelled chooser, there is nothing to save to: a warning, and the
// file shown last stays as it was.
TEST_F(EditorScenario, SaveWithoutAChosenFileWarnsAndWritesNothing) {
  window().Click("saveButton");
  const std::string warning = "warning||Укажите путь к торрент-файлу";
  EXPECT_EQ(dialogs_.MessageLines(), Lines{warning});

  const std::string path = Write("shown.torrent", SampleFolderTorrent());
  const std::string original = ReadFile(path);
  Choose(path);
  const Lines shown = Snapshot();
  Choose("");
  EXPECT_EQ(Snapshot(), shown);
  window().SetText("commentEdit", "changed");
  window().Click("saveButton");
  EXPECT_EQ(dialogs_.MessageLines(), (Lines{warning, warning}));
  EXPECT_EQ(ReadFile(path), original);
}

TEST_F(EditorScenario, ClosingAsksNothingAndDropsUnsavedEdits) {
  const std::string path = Write("kept.torrent", SampleFolderTorrent());
  const std::string original = ReadFile(path);
  Choose(path);
  window().SetText("commentEdit", "not saved");
  EXPECT_TRUE(window().Close());
  EXPECT_TRUE(dialogs_.messages().empty());
  EXPECT_TRUE(dialogs_.questions().empty());
  EXPECT_EQ(ReadFile(path), original);
}

// Anywhere on the window, an edit field included: the file is opened, not typed in as its name.
TEST_F(EditorScenario, ADroppedTorrentFileIsOpenedWhereverItLands) {
  const std::string first = Write("first.torrent", SampleFileTorrent());
  const std::string second = Write("second.torrent", SampleFolderTorrent());
  window().Drop({first});
  EXPECT_EQ(window().Text("pathEdit"), first);
  EXPECT_EQ(window().Text("infoHashEdit"), SampleFileTorrent().InfoHash());
  EXPECT_EQ(window().RowsOf("fileList"), (WindowDriver::Rows{{"a.txt", "40000"}}));

  window().Drop({second}, "commentEdit");
  EXPECT_EQ(window().Text("pathEdit"), second);
  EXPECT_EQ(window().Text("commentEdit"), "Комментарий к раздаче");
  EXPECT_EQ(window().Text("infoHashEdit"), SampleFolderTorrent().InfoHash());
  EXPECT_TRUE(dialogs_.messages().empty());
}

TEST_F(EditorScenario, AnythingButOneTorrentFileDroppedIsRefusedAndChangesNothing) {
  Choose(Write("shown.torrent", SampleFolderTorrent()));
  const Lines before = Snapshot();
  const std::string text = dir_.WriteFile("notes.txt", "just text");
  const std::string torrent = Write("other.torrent", SampleFileTorrent());
  for (const char* target : {static_cast<const char*>(nullptr), "commentEdit"}) {
    SCOPED_TRACE(target != nullptr ? target : "the window");
    window().Drop({text}, target);
    window().Drop({torrent, torrent}, target);
    window().Drop({dir_.MakeFolder("folder.torrent")}, target);
    EXPECT_EQ(Snapshot(), before);
  }
  EXPECT_TRUE(dialogs_.messages().empty());
}

// Tab walks the Tab stops in creation order and wraps both ways; in the trackers box a plain Tab
// is typed, while Shift+Tab and Ctrl+Tab still move on.
TEST_F(EditorScenario, FocusStartsOnTheChooserButtonAndTabFollowsCreationOrder) {
  EXPECT_EQ(window().FocusedRole(), "browseButton");
  window().Focus("publisherEdit");
  Lines order{window().FocusedRole()};
  for (int i = 0; i < 14; ++i) {
    window().Press(Key::Tab);
    order.push_back(window().FocusedRole());
  }
  EXPECT_EQ(order, (Lines{"publisherEdit", "publisherUrlEdit", "commentEdit", "createdByEdit",
                          "creationDateEdit", "totalSizeEdit", "pieceSizeEdit", "infoHashEdit",
                          "privateCheck", "rootFolderEdit", "fileList", "saveButton", "pathEdit",
                          "browseButton", "trackersBox"}));

  window().Type("a");
  window().Press(Key::Tab);
  window().Type("b");
  EXPECT_EQ(window().Text("trackersBox"), "a\tb");
  EXPECT_EQ(window().FocusedRole(), "trackersBox");
  window().Press(Key::ShiftTab);
  EXPECT_EQ(window().FocusedRole(), "browseButton");
  // Only a Tab without Shift, Ctrl or Alt is the box's: Ctrl+Tab moves on, Ctrl+Shift+Tab back.
  window().Focus("trackersBox");
  window().Press(Key::CtrlTab);
  EXPECT_EQ(window().FocusedRole(), "publisherEdit");
  window().Focus("trackersBox");
  window().Press(Key::CtrlShiftTab);
  EXPECT_EQ(window().FocusedRole(), "browseButton");
  EXPECT_EQ(window().Text("trackersBox"), "a\tb");

  window().Focus("publisherEdit");
  window().Press(Key::ShiftTab);
  EXPECT_EQ(window().FocusedRole(), "trackersBox");
  window().Focus("pathEdit");
  window().Press(Key::ShiftTab);
  EXPECT_EQ(window().FocusedRole(), "saveButton");
  window().Press(Key::Tab);
  EXPECT_EQ(window().FocusedRole(), "pathEdit");
}

}  // namespace
}  // namespace seedcraft::testing
