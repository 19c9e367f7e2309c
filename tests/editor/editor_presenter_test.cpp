/*
 * Drives the editor's presenter through a fake view and a fake dialog service, over real torrent
 * files in a temporary folder. A typical test answers the chooser with a path, lets the presenter
 * load and show the torrent, changes the edits the view hands back, saves, and then checks the
 * messages, the shown fields and the bytes on disk. The view counts how often it was asked to show
 * something, which tells a reload from fields that merely stayed. Messages gather in the fake
 * dialogs until they are cleared, so a test that expects an exact list first clears what earlier
 * steps left there.
 */
#include "editor/editor_presenter.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/files.h"
#include "core/torrent_loader.h"
#include "editor/editor_messages.h"
#include "editor/torrent_edits.h"
#include "tests/editor/fake_editor_view.h"
#include "tests/editor/torrent_fixture.h"
#include "tests/support/environment.h"
#include "tests/support/failing_file_io.h"
#include "tests/support/fake_dialog_service.h"
#include "tests/support/temp_dir.h"

namespace seedcraft::testing {
namespace {

// Expected messages in the one-line form the fake dialogs give: the icon, a second part that is
// empty for these three, and the text, parted by bars.
const std::string kChoosePath = std::string("warning||") + editor_messages::kChoosePath;
const std::string kSaved = std::string("information||") + editor_messages::kSaved;
const std::string kSaveFailed = std::string("warning||") + editor_messages::kSaveFailed;

// Ends in a line break because the load error names the file on its last line: the tests append
// the path to get the whole message.
const std::string kBadStructure =
    "warning|декодирование torrent-файла.|Ошибка в структуре torrent-файла.\n";

using Lines = std::vector<std::string>;

// Every test gets a fresh folder, view, dialogs and presenter. Within one test they are shared, so
// the loops over cases have to bring them back to a known state themselves.
class EditorPresenterTest : public ::testing::Test {
 protected:
  // Returns the path to choose. Writing the same name again replaces the file, which is how a loop
  // undoes the save of the case before.
  std::string Write(const std::string& name, const TorrentFixture& torrent) const {
    return dir.WriteFile(name, torrent.Bytes());
  }
  // The answer is queued before Browse asks for it, and the load runs inside this call, so its
  // results can be checked at once. An empty path stands for a cancelled chooser.
  void Choose(const std::string& path) {
    dialogs.QueueFile(path);
    presenter.Browse();
  }
  // Goes to the loader directly instead of through the presenter, so a save is judged by what is
  // on disk and not by what the presenter remembers. A failed load is recorded as a failure, but
  // the caller still goes on with the record it gets.
  TorrentInfo LoadSaved(const std::string& path) const {
    TorrentInfo saved;
    EXPECT_TRUE(LoadTorrent(path, saved)) << path;
    return saved;
  }

  // The presenter comes last because it is built on the view and the dialogs: members are
  // constructed in this order and destroyed in reverse, so both outlive it.
  TempDir dir;
  FakeEditorView view;
  FakeDialogService dialogs;
  EditorPresenter presenter{view, dialogs};
};

// ---- the chooser and showing a torrent

TEST_F(EditorPresenterTest, ChooserOffersTorrentFilesFirstThenEveryFile) {
  // No answer is queued, since only the request that reaches the dialogs is looked at here.
  presenter.Browse();
  ASSERT_EQ(dialogs.choosers().size(), 1u);
  EXPECT_EQ(dialogs.choosers().front().kind, FakeDialogService::Chooser::Kind::Open);
  const std::vector<DialogService::FileFilter> filters = {
      {"Торрент-файлы (*.torrent)", "*.torrent"}, {"Все файлы", "*.*"}};
  EXPECT_EQ(dialogs.choosers().front().filters, filters);
}

TEST_F(EditorPresenterTest, ShowsEveryFieldOfAMultiFileTorrent) {
  const TorrentFixture torrent = SampleFolderTorrent();
  const std::string path = Write("folder.torrent", torrent);
  Choose(path);

  EXPECT_TRUE(dialogs.messages().empty());
  EXPECT_EQ(view.shownPath, path);
  EXPECT_EQ(presenter.currentPath(), path);
  const TorrentFields& shown = view.shown;
  // The main tracker comes first, ahead of the tiers run together.
  EXPECT_EQ(shown.trackers,
            "http://main.example/announce\nhttp://one.example/announce\nudp://two.example:6969");
  EXPECT_EQ(shown.publisher, "Издатель");
  EXPECT_EQ(shown.publisherUrl, "http://publisher.example/");
  EXPECT_EQ(shown.comment, "Комментарий к раздаче");
  EXPECT_EQ(shown.createdBy, "mktorrent 1.1");
  // This is 1700000000 seconds after the epoch, read in UTC.
  EXPECT_EQ(shown.creationDate, "14.11.2023 22:13");
  // The sum of the three files below: 1000 + 70000 + 12345678.
  EXPECT_EQ(shown.totalSize, "12416678");
  EXPECT_EQ(shown.pieceSize, "262144");
  EXPECT_EQ(shown.infoHash, torrent.InfoHash());
  EXPECT_EQ(shown.rootFolder, "Папка");
  EXPECT_TRUE(shown.rootFolderEditable);
  EXPECT_TRUE(shown.isPrivate);
  // Rows keep the order of the torrent and leave the root folder out of their paths, as it has a
  // field of its own.
  const std::vector<FileRow> rows = {{"readme.txt", 1000},
                                     {NativePath({"docs", "guide.pdf"}), 70000},
                                     {NativePath({"media", "season 1", "episode.mkv"}), 12345678}};
  EXPECT_EQ(shown.files, rows);
}

// The command-line tool saves from these edits, so they must be what the shown window gives back.
TEST_F(EditorPresenterTest, UntouchedEditsAreWhatTheShownControlsGiveBack) {
  TorrentFixture torrent = SampleFolderTorrent();
  // The second address has a CR inside, which SplitTrackerText takes for a line break. Edits
  // copied straight from the tiers could therefore differ from those split out of the shown text.
  torrent.announceTiers = {{"http://a.example/x", "http://b.example/y\rz"}};
  Choose(Write("folder.torrent", torrent));
  ASSERT_TRUE(dialogs.messages().empty());

  // Worked out from the loaded record alone, then compared with the edits the view holds after the
  // torrent was shown and nothing was typed.
  const TorrentEdits untouched = EditorPresenter::UntouchedEdits(presenter.record());
  EXPECT_EQ(untouched.trackerLines, view.edits.trackerLines);
  EXPECT_EQ(untouched.publisher, view.edits.publisher);
  EXPECT_EQ(untouched.publisherUrl, view.edits.publisherUrl);
  EXPECT_EQ(untouched.comment, view.edits.comment);
  EXPECT_EQ(untouched.createdBy, view.edits.createdBy);
  EXPECT_EQ(untouched.rootFolder, view.edits.rootFolder);
  EXPECT_EQ(untouched.isPrivate, view.edits.isPrivate);
}

TEST_F(EditorPresenterTest, SingleFileTorrentHasNoEditableRootFolderAndOneRow) {
  TorrentFixture torrent = SampleFileTorrent();
  // 4294967296 is 2 to the 32nd, so a size cut to 32 bits would come out as 5.
  torrent.files = {{4294967296 + 5, {}}};  // beyond 32 bits, as plain digits
  torrent.pieceLength = 4194304;
  Choose(Write("single.torrent", torrent));

  EXPECT_TRUE(dialogs.messages().empty());
  EXPECT_EQ(view.shown.trackers, "http://single.example/announce");
  EXPECT_EQ(view.shown.totalSize, "4294967301");
  EXPECT_EQ(view.shown.pieceSize, "4194304");
  EXPECT_EQ(view.shown.rootFolder, "");
  EXPECT_FALSE(view.shown.rootFolderEditable);
  EXPECT_FALSE(view.shown.isPrivate);
  // The file entry above has an empty path, so the row takes its name from the torrent itself.
  EXPECT_EQ(view.shown.files, (std::vector<FileRow>{{"a.txt", 4294967301}}));
}

TEST_F(EditorPresenterTest, FileEntriesWithoutAPathGetNoRow) {
  TorrentFixture torrent = SampleFolderTorrent();
  // The entry without path parts has size 0, so leaving its row out does not disturb the total of
  // 16384.
  torrent.files = {{0, {}}, {16384, {"back\\slash"}}};
  torrent.pieceLength = 16384;
  Choose(Write("gap.torrent", torrent));
  ASSERT_TRUE(dialogs.messages().empty());
  // A backslash is an ordinary character of a name here, shown as it is.
  EXPECT_EQ(view.shown.files, (std::vector<FileRow>{{"back\\slash", 16384}}));
  EXPECT_EQ(view.shown.totalSize, "16384");
}

TEST_F(EditorPresenterTest, CreationDateIsShownInUtcWhateverTheTimeZone) {
  struct Case {
    std::optional<std::int64_t> date;
    const char* shown;
  };
  // Mostly the edges of a signed 32-bit time. A missing date reads like 0, a negative one shows
  // zeros in every part, and 2147483647 is the largest that fits. The last case loses its 2 to the
  // 32nd and leaves 60 seconds, one minute past the epoch.
  const Case cases[] = {
      {std::nullopt, "01.01.1970 00:00"},
      {0, "01.01.1970 00:00"},
      {-1, "00.00.0000 00:00"},
      {-2147483648LL, "00.00.0000 00:00"},
      {1700000000, "14.11.2023 22:13"},
      {2147483647, "19.01.2038 03:14"},
      {4294967296LL + 60, "01.01.1970 00:01"},  // only the low 32 bits count
  };
  // Zones on both sides of UTC. If local time crept in, Tokyo, nine hours ahead, would show the
  // epoch as 09:00.
  for (const char* zone : {"UTC", "Asia/Tokyo", "America/Los_Angeles", "Pacific/Kiritimati"}) {
    const ScopedEnvironment timeZone("TZ", zone);
    // Changing TZ is not enough: the C library may keep the zone it read earlier until tzset is
    // called.
    tzset();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(zone) + " " + c.shown);
      TorrentFixture torrent = SampleFileTorrent();
      torrent.creationDate = c.date;
      Choose(Write("dated.torrent", torrent));
      ASSERT_TRUE(dialogs.messages().empty());
      EXPECT_EQ(view.shown.creationDate, c.shown);
    }
  }
  // Runs after the last guard has gone out of scope, so that the C library does not carry the
  // loop's zone into later tests.
  tzset();
}

// Choices that cannot be loaded change the current path and nothing that is shown; Save then
// has nothing to write to.
TEST_F(EditorPresenterTest, UnusableChoicesLoadNothingSayNothingAndLeaveSaveNothingToWrite) {
  const std::string shown = Write("shown.torrent", SampleFolderTorrent());
  const std::string shownBytes = ReadFile(shown);
  struct Case {
    const char* what;
    std::string path;
  };
  // A cancelled chooser answers with an empty string, and that too becomes the current path. The
  // other three paths name something, but nothing with bytes to load.
  const Case cases[] = {
      {"cancelled", ""},
      {"empty file", dir.WriteFile("empty.torrent", "")},
      {"missing file", dir.Path("missing.torrent")},
      {"folder", dir.MakeFolder("folder.torrent")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A good load starts each case, so there is a shown torrent to preserve and the unusable path
    // of the case before is gone.
    Choose(shown);
    // Read after the good load, so an unchanged count later proves that the view was not asked to
    // show anything, not even the same values again.
    const int pathsShown = view.pathsShown;
    const int fieldsShown = view.fieldsShown;
    const std::string hash = presenter.record().infoHash;
    dialogs.Clear();

    Choose(c.path);
    EXPECT_EQ(presenter.currentPath(), c.path);
    EXPECT_EQ(view.pathsShown, pathsShown);
    EXPECT_EQ(view.fieldsShown, fieldsShown);
    EXPECT_EQ(presenter.record().infoHash, hash);
    EXPECT_TRUE(dialogs.messages().empty());

    // The window still shows a torrent and the record still holds it, which makes falling back on
    // that file the mistake to catch. The comparison of its bytes below would reveal such a write.
    presenter.Save();
    EXPECT_EQ(dialogs.MessageLines(), Lines{kChoosePath});
    EXPECT_EQ(view.fieldsShown, fieldsShown);
    EXPECT_EQ(ReadFile(shown), shownBytes);
  }
}

TEST_F(EditorPresenterTest, InvalidFileShowsItsPathAndLoadErrorAndKeepsThePreviousFields) {
  Choose(Write("good.torrent", SampleFolderTorrent()));
  const TorrentFields before = view.shown;
  // Well-formed bencoding, a dictionary whose announce is "url", but with no info dictionary. The
  // load therefore fails on the structure and not on the syntax.
  const std::string bad = dir.WriteFile("bad.torrent", "d8:announce3:urle");

  Choose(bad);
  EXPECT_EQ(dialogs.MessageLines(), Lines{kBadStructure + bad});
  EXPECT_EQ(view.shownPath, bad);
  // The single count is from the good file: a failed load updates the shown path but not the
  // fields.
  EXPECT_EQ(view.fieldsShown, 1);
  EXPECT_EQ(view.shown.infoHash, before.infoHash);
  EXPECT_EQ(view.shown.files, before.files);
}

// ---- saving

TEST_F(EditorPresenterTest, SaveWithNothingChosenAsksForAPath) {
  presenter.Save();
  EXPECT_EQ(dialogs.MessageLines(), Lines{kChoosePath});
}

TEST_F(EditorPresenterTest, SaveOfAFileRemovedSinceItWasLoadedAsksForAPath) {
  const std::string path = Write("gone.torrent", SampleFolderTorrent());
  Choose(path);
  // The record is complete and only the file is gone, so this is settled by a look at the disk
  // when Save is pressed. The last check makes sure that Save does not create the file anew.
  platform::RemoveFile(path);
  presenter.Save();
  EXPECT_EQ(dialogs.MessageLines(), Lines{kChoosePath});
  EXPECT_EQ(platform::QueryFileSize(path), platform::kPathMissing);
}

// After a failed load the record lacks what a torrent needs; and a file that was empty when it
// was chosen never had its torrent loaded, so the record still holds the one shown before. In
// neither case may Save write the record into the current file.
TEST_F(EditorPresenterTest, SaveWritesOnlyIntoTheFileTheRecordWasLoadedFrom) {
  struct Case {
    const char* what;
    std::string chosenBytes;  // the current file when it is chosen
    std::string savedBytes;   // ... and when Save is pressed
  };
  // The first file has an info dictionary with nothing but a name, so its load fails. The second
  // turns from empty into a valid torrent between choosing and saving, so a check of the file at
  // save time alone would let the write through.
  const Case cases[] = {
      {"failed load", "d4:infod4:name1:xee", "d4:infod4:name1:xee"},
      {"empty when chosen", "", SampleFileTorrent().Bytes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.Clear();
    Choose(Write("shown.torrent", SampleFolderTorrent()));
    const std::string other = dir.WriteFile("other.torrent", c.chosenBytes);
    Choose(other);
    dir.WriteFile("other.torrent", c.savedBytes);
    // Drops the load error of the first case, leaving only what Save itself reports.
    dialogs.Clear();

    presenter.Save();
    // The message is not the request for a path: the file exists and has bytes by now, so the
    // refusal comes from the state of the record.
    EXPECT_EQ(dialogs.MessageLines(), Lines{kSaveFailed});
    EXPECT_EQ(ReadFile(other), c.savedBytes);
  }
}

TEST_F(EditorPresenterTest, SaveKeepsTheAcceptedTrackerLinesInOrderAndShowsTheFileAgain) {
  const std::string path = Write("t.torrent", SampleFolderTorrent());
  Choose(path);
  // Only spaces make a line blank: a line of tabs is kept, and so are a line's own spaces.
  view.edits.trackerLines = {"http://a.example/", "", "   ", "\t", " http://b.example/ "};
  presenter.Save();

  EXPECT_EQ(dialogs.MessageLines(), Lines{kSaved});
  // One showing from the load and one from the reload that follows the save.
  EXPECT_EQ(view.fieldsShown, 2);
  // Five lines go in and three come back: the empty one and the one of spaces are dropped, without
  // leaving a gap.
  EXPECT_EQ(view.shown.trackers, "http://a.example/\n\t\n http://b.example/ ");
  const TorrentInfo saved = LoadSaved(path);
  // The first accepted line is written twice, as the main tracker and at the head of the list, yet
  // the text shown above has it once.
  EXPECT_EQ(saved.announce, "http://a.example/");
  EXPECT_EQ(saved.announceList, (Lines{"http://a.example/", "\t", " http://b.example/ "}));
}

// Either frontend's box gives its own line breaks: the rich edit CR LF (or CR alone), Qt's box a
// line feed.
TEST(TrackerText, IsSplitAtEveryKindOfLineBreak) {
  // There is one line more than there are breaks, except that empty text gives no lines at all. CR
  // LF is one break but LF CR is two, so that pair alone gives three empty lines. Blank lines and
  // spaces are kept here; dropping the blank ones is left to the save.
  const struct {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\r\n\r\nb\n", {"a", "", "b", ""}},
      {"\n\r", {"", "", ""}},
      {"a\n\rb", {"a", "", "b"}},
      {" a \t\r\n", {" a \t", ""}},
  };
  for (const auto& c : cases) {
    // PrintToString escapes control characters, so a failure shows which line breaks the text
    // held.
    EXPECT_EQ(SplitTrackerText(c.text), c.lines) << ::testing::PrintToString(c.text);
  }
}

TEST_F(EditorPresenterTest, SaveOfNoTrackerLinesLeavesBothTrackerKeysOut) {
  // No lines at all and nothing but blank lines have to give the same file. The sizes in the
  // trace, 0 and 2, tell the two apart.
  for (const Lines& trackers : {Lines{}, Lines{"  ", ""}}) {
    SCOPED_TRACE(trackers.size());
    const std::string path = Write("t.torrent", SampleFolderTorrent());
    Choose(path);
    view.edits.trackerLines = trackers;
    presenter.Save();
    EXPECT_EQ(view.shown.trackers, "");
    // One search covers both keys, since "announce-list" begins with "announce".
    EXPECT_EQ(ReadFile(path).find("announce"), std::string::npos);
    const TorrentInfo saved = LoadSaved(path);
    EXPECT_TRUE(saved.announce.empty());
    EXPECT_TRUE(saved.announceList.empty());
  }
}

TEST_F(EditorPresenterTest, SaveWritesTheTextsAsTheyStandAndKeepsEverythingElse) {
  const TorrentFixture torrent = SampleFolderTorrent();
  const std::string path = Write("t.torrent", torrent);
  Choose(path);
  // The spaces at both ends, and the tab in the comment below, would be lost if the save trimmed
  // or tidied the texts.
  view.edits.publisher = " Новый издатель ";
  view.edits.publisherUrl = "";
  view.edits.comment = "комментарий\tс табуляцией";
  view.edits.createdBy = "редактор";
  presenter.Save();

  ASSERT_EQ(dialogs.MessageLines(), Lines{kSaved});
  const TorrentInfo saved = LoadSaved(path);
  EXPECT_EQ(saved.publisher, " Новый издатель ");
  EXPECT_EQ(saved.publisherUrl, "");
  EXPECT_EQ(saved.comment, "комментарий\tс табуляцией");
  EXPECT_EQ(saved.createdBy, "редактор");
  EXPECT_EQ(saved.creationDate, 1700000000);
  EXPECT_EQ(saved.info.totalLength, 12416678);
  EXPECT_EQ(saved.info.name, "Папка");
  EXPECT_EQ(saved.isPrivate, 1);
  // Nothing of the info dictionary changed, so neither did its hash.
  EXPECT_EQ(saved.infoHash, torrent.InfoHash());
  // An emptied text removes its key. The loaded record could not show this, because a missing key
  // and an empty value both read as an empty string.
  EXPECT_EQ(ReadFile(path).find("publisher-url"), std::string::npos);
  EXPECT_EQ(view.shown.publisher, " Новый издатель ");
}

// The private flag and the root folder are in the info dictionary: the hash shown after the
// reload is that of the file as it is now.
TEST_F(EditorPresenterTest, InfoEditsShowTheNewInfoHashAfterTheReload) {
  // Each case makes the same change twice: once in the edits the window hands back, once in the
  // fixture that yields the expected hash. The lambdas capture nothing, so they convert to plain
  // function pointers.
  struct Case {
    const char* what;
    void (*edit)(TorrentEdits&);
    void (*expect)(TorrentFixture&);
  };
  const Case cases[] = {
      {"private unchecked", [](TorrentEdits& e) { e.isPrivate = false; },
       [](TorrentFixture& t) { t.isPrivate = false; }},
      {"root folder renamed", [](TorrentEdits& e) { e.rootFolder = "Новая папка"; },
       [](TorrentFixture& t) { t.name = "Новая папка"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TorrentFixture torrent = SampleFolderTorrent();
    const std::string path = Write("i.torrent", torrent);
    Choose(path);
    c.edit(view.edits);
    presenter.Save();
    // The fixture computes its hash from a torrent built with the change already in it, so the
    // info dictionary that the save writes has to match that one byte for byte.
    TorrentFixture expected = torrent;
    c.expect(expected);
    // Guards the test itself: if the two hashes were equal, the checks below would pass even with
    // the old hash still on show.
    EXPECT_NE(expected.InfoHash(), torrent.InfoHash());
    EXPECT_EQ(view.shown.infoHash, expected.InfoHash());
    EXPECT_EQ(LoadSaved(path).infoHash, expected.InfoHash());
    EXPECT_EQ(view.shown.rootFolder, expected.name);
    EXPECT_EQ(view.shown.isPrivate, expected.isPrivate);
  }
}

TEST_F(EditorPresenterTest, SingleFileTorrentKeepsItsFileNameWhateverTheRootFolderHolds) {
  const TorrentFixture torrent = SampleFileTorrent();
  const std::string path = Write("s.torrent", torrent);
  Choose(path);
  // The field is not editable for a single-file torrent, but the edits carry it all the same. If
  // it reached the info dictionary, the file's name and the hash would both change.
  view.edits.rootFolder = "ignored";
  presenter.Save();
  ASSERT_EQ(dialogs.MessageLines(), Lines{kSaved});
  EXPECT_EQ(view.shown.infoHash, torrent.InfoHash());
  EXPECT_EQ(view.shown.files, (std::vector<FileRow>{{"a.txt", 40000}}));
}

// Neither a refused nor a failed write may touch the file, and the user's edits stay where they
// are: no reload.
TEST_F(EditorPresenterTest, RefusedOrFailedWriteKeepsTheFileAndTheEdits) {
  struct Case {
    const char* what;
    std::string rootFolder;
    FailurePlan faults;
  };
  // The first case is refused for its empty name, with no fault planned for the disk. The second
  // keeps the name the torrent already has, so that the planned write fault is what stops it.
  const Case cases[] = {
      {"emptied root folder", "", {}},
      {"disk fails while writing", "Папка", {.failWrite = 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.Clear();
    const std::string path = Write("w.torrent", SampleFolderTorrent());
    const std::string original = ReadFile(path);
    Choose(path);
    view.edits.rootFolder = c.rootFolder;
    view.edits.comment = "edited";
    // Taken after the load, because the count runs on across both cases.
    const int fieldsShown = view.fieldsShown;
    {
      // The faults last for this block only, so the checks below and the next case's preparation
      // work with the real disk.
      FailingFileIo failing(c.faults);
      platform::ScopedFileIo scoped(failing);
      presenter.Save();
    }
    EXPECT_EQ(dialogs.MessageLines(), Lines{kSaveFailed});
    EXPECT_EQ(ReadFile(path), original);
    EXPECT_EQ(view.fieldsShown, fieldsShown);
    // The edits reach the record before the write is tried, so after a failure the record is ahead
    // of the file. Nothing may take it for the file's contents at this point.
    EXPECT_EQ(presenter.record().comment, "edited");
  }

  // On a sound disk the same edits go through.
  dialogs.Clear();
  // No new choice is needed: unlike a failed load, a failed write leaves the record tied to its
  // file, and Save can simply be pressed again.
  view.edits.rootFolder = "Папка";
  presenter.Save();
  EXPECT_EQ(dialogs.MessageLines(), Lines{kSaved});
  EXPECT_EQ(view.shown.comment, "edited");
}

// The file written cannot be read back: reported as any failed load, after the success.
TEST_F(EditorPresenterTest, FailedReloadAfterASaveIsReportedLikeAnyFailedLoad) {
  // Every read fails once the file written has been closed.
  class ReadsFailAfterTheSave : public platform::FileIo {
   public:
    // Files can be created with a name or without one. Both ways note the handle, so the test does
    // not depend on which of them the save uses.
    bool Create(const std::string& path, platform::CreateMode mode, platform::NewFileAccess access,
                platform::NativeHandle& handle, platform::FileError& error) override {
      const bool created = FileIo::Create(path, mode, access, handle, error);
      return Written(created, handle);
    }
    bool CreateUnnamed(const std::string& folder, platform::NewFileAccess access,
                       platform::NativeHandle& handle, platform::FileError& error) override {
      const bool created = FileIo::CreateUnnamed(folder, access, handle, error);
      return Written(created, handle);
    }
    bool Close(platform::NativeHandle handle, platform::FileError& error) override {
      // Closing the noted handle arms the fault, while closing any other file leaves it as it is.
      // Once set, the flag stays set, so the reads of the reload fail however many files are
      // closed in between.
      saved_ = saved_ || (written_ && handle == *written_);
      return FileIo::Close(handle, error);
    }
    std::int64_t Read(platform::NativeHandle handle, void* buffer, std::size_t size,
                      platform::FileError& error) override {
      // Fails the way a read does, with -1 and the error set. Reads before this point go through,
      // so the save itself is not disturbed.
      if (saved_) {
        error = platform::FileError::Failed;
        return -1;
      }
      return FileIo::Read(handle, buffer, size, error);
    }

   private:
    // Hands the result on unchanged, so that both overrides can return it directly. A failed
    // creation leaves the earlier handle in place, and a later success replaces it.
    bool Written(bool created, platform::NativeHandle handle) {
      if (created) {
        written_ = handle;
      }
      return created;
    }

    // Empty until a file has been created, so no handle value has to stand for "none".
    std::optional<platform::NativeHandle> written_;
    bool saved_ = false;
  };
  const std::string path = Write("r.torrent", SampleFolderTorrent());
  Choose(path);
  view.edits.comment = "edited";
  {
    ReadsFailAfterTheSave faults;
    platform::ScopedFileIo scoped(faults);
    presenter.Save();
  }
  const Lines messages = dialogs.MessageLines();
  ASSERT_EQ(messages.size(), 2u) << messages[0];
  EXPECT_EQ(messages[0], kSaved);
  // The exact wording of this load error is left open: the icon and the path in the text are
  // enough.
  EXPECT_NE(messages[1].find(path), std::string::npos) << messages[1];
  // Searching backwards from position 0 can match only at the very start, which makes this a test
  // for the prefix.
  EXPECT_EQ(messages[1].rfind("warning|", 0), 0u) << messages[1];
  // The faults ended with the block, so this is a real read: the save did reach the disk even
  // though the reload failed.
  EXPECT_EQ(LoadSaved(path).comment, "edited");
  // The failed reload leaves the record without a load of the file: Save must not write it.
  dialogs.Clear();
  presenter.Save();
  EXPECT_EQ(dialogs.MessageLines(), Lines{kSaveFailed});
}

// ---- files handed over at start or dropped on the window

TEST_F(EditorPresenterTest, OpenTakesAPathAsIfTheChooserHadAnsweredIt) {
  const std::string good = Write("good.torrent", SampleFolderTorrent());
  presenter.Open(good);
  EXPECT_EQ(view.shownPath, good);
  EXPECT_EQ(view.shown.rootFolder, "Папка");
  EXPECT_TRUE(dialogs.messages().empty());
  // The path was given, so no chooser may have been put up.
  EXPECT_TRUE(dialogs.choosers().empty());

  const std::string bad = dir.WriteFile("bad.torrent", "not a torrent");
  presenter.Open(bad);
  EXPECT_EQ(view.shownPath, bad);
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_NE(dialogs.messages().front().text.find(bad), std::string::npos);

  dialogs.Clear();
  // A folder becomes the current path without a message, while the view goes on showing the path
  // of the bad file before it.
  const std::string folder = dir.MakeFolder("folder");
  presenter.Open(folder);
  EXPECT_EQ(presenter.currentPath(), folder);
  EXPECT_EQ(view.shownPath, bad);
  EXPECT_TRUE(dialogs.messages().empty());
}

// Unlike a chooser's answer, the command line's path is always loaded: a user who named a file
// learns why it did not open.
TEST_F(EditorPresenterTest, TheStartUpPathIsShownAbsoluteAndItsFailedLoadReported) {
  const std::string good = Write("Раздача.torrent", SampleFolderTorrent());
  // The working folder belongs to the whole process, so it is noted here to be put back after the
  // cases.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  // The expected path has no "./" in it, so the path must be tidied as well as made absolute.
  presenter.OpenStartUpPath("./Раздача.torrent");
  EXPECT_EQ(view.shownPath, good);
  EXPECT_EQ(presenter.currentPath(), good);
  EXPECT_EQ(view.shown.rootFolder, "Папка");
  EXPECT_TRUE(dialogs.messages().empty());

  struct Case {
    const char* what;
    std::string given;
    std::string absolute;
  };
  // The first three are the kinds of path that give no message when they come from the chooser.
  // The last one has contents, but they are not a torrent.
  const Case cases[] = {
      {"a missing file", "missing.torrent", dir.Path("missing.torrent")},
      {"an empty file", "empty.torrent", dir.WriteFile("empty.torrent", "")},
      {"a folder", "folder.torrent", dir.MakeFolder("folder.torrent")},
      {"not a torrent", "bad.torrent", dir.WriteFile("bad.torrent", "not a torrent")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.Clear();
    presenter.OpenStartUpPath(c.given);
    EXPECT_EQ(view.shownPath, c.absolute);
    EXPECT_EQ(presenter.currentPath(), c.absolute);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages().front().icon, DialogService::Icon::Warning);
    EXPECT_NE(dialogs.messages().front().text.find(c.absolute), std::string::npos)
        << dialogs.messages().front().text;
    // The torrent shown before stays, as after any failed load.
    EXPECT_EQ(view.shown.rootFolder, "Папка");
  }
  std::filesystem::current_path(before);
}

TEST_F(EditorPresenterTest, DropTakesOneNonEmptyTorrentFileAndNothingElse) {
  const std::string shown = Write("shown.torrent", SampleFolderTorrent());
  const std::string other = Write("other.TORRENT", SampleFileTorrent());
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    bool taken;
  };
  // Each refused case breaks one condition: the number of paths, the extension, the size, the kind
  // of entry or its existence. The text file holds the bytes of a valid torrent, so its name alone
  // has to rule it out.
  const Case cases[] = {
      {"a torrent file, any letter case", {other}, true},
      {"nothing", {}, false},
      {"two torrent files", {other, shown}, false},
      {"another kind of file", {dir.WriteFile("notes.txt", SampleFileTorrent().Bytes())}, false},
      {"an empty torrent file", {dir.WriteFile("empty.torrent", "")}, false},
      {"a folder named like one", {dir.MakeFolder("folder.torrent")}, false},
      {"a missing file", {dir.Path("missing.torrent")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Choose(shown);
    const int fieldsShown = view.fieldsShown;
    EXPECT_EQ(presenter.AcceptsDrop(c.paths), c.taken);
    // Called whatever AcceptsDrop answered, so Drop has to turn the refused paths away by itself.
    presenter.Drop(c.paths);
    // The front is read only for a taken drop, so the case with no paths does not touch an empty
    // list.
    EXPECT_EQ(presenter.currentPath(), c.taken ? c.paths.front() : shown);
    EXPECT_EQ(view.fieldsShown, fieldsShown + (c.taken ? 1 : 0));
    EXPECT_TRUE(dialogs.messages().empty());
  }
}

TEST_F(EditorPresenterTest, DroppedTorrentThatFailsToLoadShowsItsMessage) {
  Choose(Write("shown.torrent", SampleFolderTorrent()));
  const std::string bad = dir.WriteFile("bad.torrent", "d8:announce3:urle");
  // The file has bytes and the right extension, so the drop is accepted and its contents are
  // judged by the load. The result is a load error and not a silent refusal.
  presenter.Drop({bad});
  EXPECT_EQ(view.shownPath, bad);
  EXPECT_EQ(dialogs.MessageLines(), Lines{kBadStructure + bad});
}

}  // namespace
}  // namespace seedcraft::testing
