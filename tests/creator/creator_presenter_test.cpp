#include "creator/creator_presenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/piece_size.h"
#include "core/platform/files.h"
#include "core/platform/path.h"
#include "core/torrent_info.h"
#include "core/torrent_loader.h"
#include "core/utf8_path.h"
#include "creator/progress_rules.h"
#include "program_version.h"
#include "tests/creator/support/blocking_file_io.h"
#include "tests/creator/support/fake_creator_view.h"
#include "tests/creator/support/fake_ui_loop.h"
#include "tests/creator/support/folder_names.h"
#include "tests/creator/support/process_threads.h"
#include "tests/support/failing_allocations.h"
#include "tests/support/fake_dialog_service.h"
#include "tests/support/temp_dir.h"

namespace seedcraft {
namespace {

using namespace std::chrono_literals;
using testing::BlockingFileIo;
using testing::FakeCreatorView;
using testing::FakeDialogService;
using testing::FakeUiLoop;
using testing::TempDir;
using ContentKind = CreatorView::ContentKind;
using Icon = DialogService::Icon;
using Lines = std::vector<std::string>;
using Filter = DialogService::FileFilter;

const std::string kBoxTitle = "Создание торрента.";
const std::string kErrorTitle = std::string(kProductAndVersion) + " —  создание torrent-файла.";
const std::string kSuccess = "information|" + kBoxTitle + "|Торрент-файл успешно создан.";
const std::string kAborted =
    "warning|" + kBoxTitle + "|Торрент файл не был создан - прервано по запросу пользователя.";
const std::string kAbortQuestion = "Торрент файл в процессе создания.\nПрервать?";
const std::string kPathsMissing = "warning|" + kBoxTitle + "|Укажите путь к файлам.";
const std::string kSeparator(1, platform::kPathSeparator);

// Dialogs that let the test act while the abort question is open.
class QuestionDialogs : public FakeDialogService {
 public:
  bool AskYesNo(const std::string& title, const std::string& text) override {
    if (whileAsking) {
      whileAsking();
    }
    return FakeDialogService::AskYesNo(title, text);
  }
  std::function<void()> whileAsking;
};

class CreatorPresenterTest : public ::testing::Test {
 protected:
  // Large enough to be hashed in several reads, small enough to be quick.
  std::string ContentFile(const std::string& name = "content.bin") const {
    return dir_.WriteFile(name, std::string(300000, 'c'));
  }

  // Waits, ticking as the timer would, until the presenter has checked the job's end.
  void RunUntilJobChecked() {
    loop_.RunUntil([&] {
      loop_.Tick();
      return !presenter_->HasJobThread();
    });
  }

  // Chooses a content file and an output, presses "Создать" and waits for the outcome.
  void CreateFromFile(const std::string& content, const std::string& output) {
    view_.kind = ContentKind::File;
    view_.contentPath = content;
    view_.torrentPath = output;
    presenter_->OnCreate();
    ASSERT_TRUE(presenter_->HasJobThread());
    RunUntilJobChecked();
  }

  void ExpectOneAbortQuestion() const {
    ASSERT_EQ(dialogs_.questions().size(), 1u);
    EXPECT_EQ(dialogs_.questions().front().title, kBoxTitle);
    EXPECT_EQ(dialogs_.questions().front().text, kAbortQuestion);
    EXPECT_EQ(dialogs_.questions().front().icon, Icon::Question);
  }

  // The worker's progress may wait for this thread on its way to the held call.
  void WaitUntilHeld(const BlockingFileIo& io) {
    loop_.RunUntil([&] { return io.held(); });
    ASSERT_TRUE(io.held());
  }

  TorrentInfo Load(const std::string& path) const {
    TorrentInfo torrent;
    EXPECT_TRUE(LoadTorrent(path, torrent)) << "error " << int{torrent.error};
    return torrent;
  }

  // The names in the test's folder, to see what a job left there.
  std::set<std::string> Names() const { return testing::NamesIn(dir_.path()); }

  TempDir dir_;
  FakeCreatorView view_;
  QuestionDialogs dialogs_;
  FakeUiLoop loop_;
  std::unique_ptr<CreatorPresenter> presenter_ =
      std::make_unique<CreatorPresenter>(view_, dialogs_, loop_);
};

TEST_F(CreatorPresenterTest, AnOptionClickEmptiesTheContentPathEvenForTheSelectedOption) {
  for (const ContentKind kind : {ContentKind::File, ContentKind::Folder, ContentKind::Folder}) {
    view_.contentPath = "/some/path";
    view_.kind = kind;
    presenter_->OnOptionClicked();
    EXPECT_EQ(view_.contentPath, "");
  }
}

TEST_F(CreatorPresenterTest, TheFileChooserTakesOnlyAFileWithBytes) {
  const std::string file = dir_.WriteFile("a.txt", "abc");
  const struct {
    std::string chosen;
    bool taken;
  } cases[] = {
      {.chosen = file, .taken = true},
      {.chosen = dir_.WriteFile("empty.txt", ""), .taken = false},
      {.chosen = dir_.MakeFolder("folder"), .taken = false},
      {.chosen = dir_.Path("missing"), .taken = false},
      {.chosen = "", .taken = false},
  };
  for (const auto& c : cases) {
    view_.contentPath = "before";
    dialogs_.QueueFile(c.chosen);
    presenter_->OnChooseContent();
    EXPECT_EQ(view_.contentPath, c.taken ? c.chosen : "before") << c.chosen;
  }
  EXPECT_EQ(dialogs_.choosers().back().kind, FakeDialogService::Chooser::Kind::Open);
  EXPECT_EQ(dialogs_.choosers().back().filters, (std::vector<Filter>{{"Все файлы", "*.*"}}));
  EXPECT_TRUE(dialogs_.messages().empty()) << "a refused path is refused without a word";
}

TEST_F(CreatorPresenterTest, TheFolderChooserTakesAFolderWithATrailingSeparator) {
  const std::string folder = dir_.MakeFolder("folder");
  const std::string root = Utf8FromPath(dir_.path().root_path());
#ifdef _WIN32
  const std::string endingInBackslash = folder + kSeparator;
#else
  // An ordinary character of a name here: no such folder.
  const std::string endingInBackslash = "before";
#endif
  const struct {
    std::string chosen;
    std::string kept;
  } cases[] = {
      {.chosen = folder, .kept = folder + kSeparator},
      {.chosen = folder + "/", .kept = folder + kSeparator},
      {.chosen = folder + "\\", .kept = endingInBackslash},
      {.chosen = root, .kept = root},
      {.chosen = dir_.WriteFile("a.txt", "abc"), .kept = "before"},
      {.chosen = dir_.Path("missing"), .kept = "before"},
      {.chosen = "", .kept = "before"},
  };
  view_.kind = ContentKind::Folder;
  for (const auto& c : cases) {
    view_.contentPath = "before";
    dialogs_.QueueFolder(c.chosen);
    presenter_->OnChooseContent();
    EXPECT_EQ(view_.contentPath, c.kept) << c.chosen;
  }
  EXPECT_EQ(dialogs_.choosers().back().kind, FakeDialogService::Chooser::Kind::Folder);
  EXPECT_EQ(dialogs_.choosers().back().instruction, "Укажите путь к папке с файлами торрента.");
  EXPECT_TRUE(dialogs_.messages().empty());
}

TEST_F(CreatorPresenterTest, TheOutputChooserAddsTheExtensionOnlyWhereTheNameHasNone) {
  const std::string folder = dir_.MakeFolder("my.folder");
  const struct {
    std::string chosen;
    int filterIndex;
    std::string kept;
  } cases[] = {
      {.chosen = folder + "/name", .filterIndex = 0, .kept = folder + "/name.torrent"},
      {.chosen = folder + "/name.dat", .filterIndex = 0, .kept = folder + "/name.dat"},
      {.chosen = folder + "/name.", .filterIndex = 0, .kept = folder + "/name..torrent"},
      {.chosen = folder + "/name", .filterIndex = 1, .kept = folder + "/name"},
      {.chosen = "", .filterIndex = 0, .kept = folder + "/name"},
  };
  for (const auto& c : cases) {
    dialogs_.QueueFile(c.chosen, c.filterIndex);
    presenter_->OnChooseOutput();
    EXPECT_EQ(view_.torrentPath, c.kept) << c.chosen << " filter " << c.filterIndex;
  }
  EXPECT_EQ(dialogs_.choosers().back().kind, FakeDialogService::Chooser::Kind::Save);
  EXPECT_EQ(
      dialogs_.choosers().back().filters,
      (std::vector<Filter>{{"Торрент-файлы (*.torrent)", "*.torrent"}, {"Все файлы", "*.*"}}));
}

TEST_F(CreatorPresenterTest, CreateNeedsBothPathsAndEmptiesTheBarFirst) {
  const std::string file = dir_.WriteFile("a.txt", "abc");
  const struct {
    std::string content;
    std::string output;
  } cases[] = {
      {.content = "", .output = ""},
      {.content = file, .output = ""},
      {.content = "", .output = dir_.Path("out.torrent")},
  };
  for (const auto& c : cases) {
    view_.bar = 40;
    view_.contentPath = c.content;
    view_.torrentPath = c.output;
    presenter_->OnCreate();
    EXPECT_EQ(view_.bar, 0);
    EXPECT_FALSE(presenter_->HasJobThread());
    EXPECT_FALSE(loop_.ticking());
  }
  EXPECT_EQ(dialogs_.MessageLines(), Lines(3, kPathsMissing));
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("out.torrent")));
}

// What the user typed reaches the torrent: the trackers cleaned and in order, the comment as
// typed, the private flag, the piece size, the program's name.
TEST_F(CreatorPresenterTest, AJobIsStartedWithWhatTheControlsHold) {
  const std::string content = ContentFile();
  view_.trackerText = "  http://a.example/announce  \r\n\r\n\t\t\r\nhttp://b.example/announce\r\n";
  view_.comment = " Комментарий  как есть ";
  view_.isPrivate = true;
  view_.pieceSizeIndex = 10;
  CreateFromFile(content, dir_.Path("out.torrent"));
  EXPECT_EQ(dialogs_.MessageLines(), Lines{kSuccess});
  EXPECT_FALSE(loop_.ticking());

  TorrentInfo torrent = Load(dir_.Path("out.torrent"));
  EXPECT_EQ(torrent.announce, "http://a.example/announce");
  EXPECT_EQ(torrent.announceList,
            (std::vector<std::string>{"http://a.example/announce", "http://b.example/announce"}));
  EXPECT_EQ(torrent.comment, " Комментарий  как есть ");
  EXPECT_EQ(torrent.createdBy, kProductAndVersion);
  EXPECT_EQ(torrent.isPrivate, 1);
  EXPECT_EQ(torrent.info.pieceLength, 8388608);
  EXPECT_EQ(torrent.multiFile, 0);
  EXPECT_EQ(torrent.publisher, "");

  view_.trackerText.clear();
  view_.comment.clear();
  view_.isPrivate = false;
  view_.pieceSizeIndex = 0;
  view_.kind = ContentKind::Folder;
  dir_.WriteFile("Папка/a.bin", std::string(70000, 'a'));
  dir_.WriteFile("Папка/sub/b.bin", std::string(100, 'b'));
  view_.contentPath = dir_.Path("Папка") + kSeparator;
  view_.torrentPath = dir_.Path("folder.torrent");
  presenter_->OnCreate();
  RunUntilJobChecked();
  EXPECT_EQ(dialogs_.MessageLines().back(), kSuccess);
  torrent = Load(dir_.Path("folder.torrent"));
  EXPECT_EQ(torrent.multiFile, 1);
  EXPECT_EQ(torrent.info.name, "Папка");
  EXPECT_EQ(torrent.info.pieceLength, ChoosePieceSize(70100)) << "Авто";
  EXPECT_TRUE(torrent.announceList.empty());
  EXPECT_EQ(torrent.comment, "");
  EXPECT_EQ(torrent.isPrivate, 0);
}

// Trackers that do not fit in memory: the box says so, and the job starts with those read so far.
TEST_F(CreatorPresenterTest, TrackersThatDoNotFitAreCutWithAMessage) {
  std::string trackers;
  for (int i = 0; i < 10000; ++i) {
    trackers += "udp://t" + std::to_string(i) + "\r\n";
  }
  view_.trackerText = trackers;
  view_.contentPath = ContentFile();
  view_.torrentPath = dir_.Path("out.torrent");
  // The text and its copies still fit; the list of 8192 trackers cannot double.
  testing::FailAllocationsFrom(300000);
  presenter_->OnCreate();
  testing::FailAllocationsFrom(0);
  EXPECT_EQ(dialogs_.MessageLines(), Lines{"error|" + kBoxTitle + "|Ошибка выделения памяти!"});
  ASSERT_TRUE(presenter_->HasJobThread());
  RunUntilJobChecked();
  EXPECT_EQ(dialogs_.MessageLines().back(), kSuccess);
  const TorrentInfo torrent = Load(dir_.Path("out.torrent"));
  ASSERT_EQ(torrent.announceList.size(), 8192u);
  EXPECT_EQ(torrent.announceList.back(), "udp://t8191");
}

TEST_F(CreatorPresenterTest, TheEndOfAJobIsCheckedOnTheTicksOfATimer) {
  BlockingFileIo io(BlockingFileIo::Blocked::Reads);
  platform::ScopedFileIo blocked(io);
  view_.contentPath = ContentFile();
  view_.torrentPath = dir_.Path("out.torrent");
  presenter_->OnCreate();
  ASSERT_TRUE(loop_.ticking());
  EXPECT_EQ(loop_.tickPeriod(), 400ms);
  ASSERT_NO_FATAL_FAILURE(WaitUntilHeld(io));
  loop_.Tick();
  EXPECT_TRUE(presenter_->HasJobThread()) << "a tick while the job runs does nothing";
  EXPECT_TRUE(dialogs_.messages().empty());

  io.Release();
  RunUntilJobChecked();
  EXPECT_FALSE(loop_.ticking());
  EXPECT_EQ(dialogs_.MessageLines(), Lines{kSuccess});
  loop_.Tick();
  EXPECT_EQ(dialogs_.messages().size(), 1u) << "one job, one outcome";
}

TEST_F(CreatorPresenterTest, ControlsDoNothingWhileAJobRunsAndWorkAgainAfterIt) {
  BlockingFileIo io(BlockingFileIo::Blocked::Reads);
  platform::ScopedFileIo blocked(io);
  const std::string content = ContentFile();
  view_.contentPath = content;
  view_.torrentPath = dir_.Path("out.torrent");
  presenter_->OnCreate();
  ASSERT_NO_FATAL_FAILURE(WaitUntilHeld(io));

  presenter_->OnOptionClicked();
  presenter_->OnChooseContent();
  presenter_->OnChooseOutput();
  presenter_->OnCreate();
  EXPECT_FALSE(presenter_->AcceptsDrop({dir_.MakeFolder("dropped")}));
  presenter_->OnDrop({dir_.Path("dropped")});
  EXPECT_EQ(view_.contentPath, content);
  EXPECT_EQ(view_.kind, ContentKind::File);
  EXPECT_TRUE(dialogs_.choosers().empty());
  EXPECT_TRUE(dialogs_.messages().empty());

  io.Release();
  RunUntilJobChecked();
  EXPECT_EQ(dialogs_.MessageLines(), Lines{kSuccess});
  presenter_->OnOptionClicked();
  EXPECT_EQ(view_.contentPath, "");
  presenter_->OnChooseOutput();
  EXPECT_EQ(dialogs_.choosers().size(), 1u);
}

TEST_F(CreatorPresenterTest, AFailedJobIsReportedWithTheProgramsTitle) {
  const std::string vanished = dir_.WriteFile("vanished.txt", "abc");
  const std::string unwritable = dir_.Path("no-such-folder/out.torrent");
  const std::string content = ContentFile();
  // 21 GiB that takes no room, in pieces of 16 KiB: 27,525,286 bytes of torrent.
  const std::string huge = dir_.WriteFile("huge.img", "");
  std::filesystem::resize_file(PathFromUtf8(huge), 21ULL << 30);
  std::filesystem::remove(vanished);
  CreateFromFile(vanished, dir_.Path("out.torrent"));
  CreateFromFile(content, unwritable);
  view_.pieceSizeIndex = 1;
  CreateFromFile(huge, dir_.Path("out.torrent"));
  EXPECT_EQ(dialogs_.MessageLines(),
            (Lines{
                "warning|" + kErrorTitle + "|Не найден добавляемый файл.\n" + vanished,
                "warning|" + kErrorTitle + "|Не удалось создать torrent-файл.\n" + unwritable,
                "warning|" + kErrorTitle +
                    "|Torrent-файл получается слишком большим (20000000 байт и более)!\n"
                    "Увеличьте размер частей или уменьшите число файлов.",
            }));
}

// The worker hands every change of the status line and the bar to the window's thread and waits
// for it there; a change that would show nothing new is not handed over at all.
TEST_F(CreatorPresenterTest, ProgressReachesTheViewOnTheWindowsThread) {
  const std::string content =
      dir_.WriteFile(std::string(60, 'd') + "/content.bin", std::string(5 * 16384 / 2, 'x'));
  view_.pieceSizeIndex = 1;
  CreateFromFile(content, dir_.Path("out.torrent"));
  EXPECT_EQ(dialogs_.MessageLines(), Lines{kSuccess});
  EXPECT_EQ(view_.changesOffWindowThread, 0);
  // "Создать" empties the bar; the hasher names the file at its first piece, moves the bar at
  // 40 %, 80 % and 120 % (shown as 100) for 2.5 pieces, and ends with an empty text at 100 %.
  EXPECT_EQ(view_.statusHistory, (std::vector<std::string>{ShortenStatusText(content), ""}));
  EXPECT_EQ(view_.barHistory, (std::vector<int>{0, 40, 80, 100, 100}));
  EXPECT_EQ(view_.bar, 100) << "the bar keeps the last value after the job";
}

TEST_F(CreatorPresenterTest, ClosingWithoutAJobOrAfterItsEndClosesWithoutAQuestion) {
  EXPECT_TRUE(presenter_->OnClose());

  view_.contentPath = ContentFile();
  view_.torrentPath = dir_.Path("out.torrent");
  presenter_->OnCreate();
  // The worker wakes the loop when it returns; no tick has seen its end yet.
  loop_.RunUntil([&] { return loop_.wakes() > 0; });
  EXPECT_TRUE(presenter_->OnClose());
  EXPECT_FALSE(presenter_->HasJobThread());
  EXPECT_FALSE(loop_.ticking());
  EXPECT_TRUE(dialogs_.questions().empty());
  EXPECT_TRUE(dialogs_.messages().empty()) << "the outcome goes unseen";
}

// A job that runs until the test lets its reads (or writes) through.
class AbortTest : public CreatorPresenterTest {
 protected:
  void StartHeldJob(BlockingFileIo& io) {
    view_.contentPath = ContentFile();
    view_.torrentPath = Output();
    presenter_->OnCreate();
    ASSERT_TRUE(presenter_->HasJobThread());
    ASSERT_NO_FATAL_FAILURE(WaitUntilHeld(io));
  }
  std::string Output() const { return dir_.Path("out.torrent"); }

  // The names in the folder but the deleted output that a stuck worker still holds open.
  std::set<std::string> NamesBesideTheStuckWorker() const {
    return testing::NamesBesideAStuckWorker(dir_.path(), "out.torrent");
  }

  enum class Worker { Stopped, Stuck };

  // After Yes: nothing new in the folder, an empty status line and bar, the abort message alone,
  // no timer, and a window that a further close ends.
  void ExpectCleanAbort(const std::set<std::string>& names = {"content.bin"},
                        Worker worker = Worker::Stopped) {
    EXPECT_FALSE(presenter_->HasJobThread());
    EXPECT_FALSE(loop_.ticking());
    EXPECT_EQ(worker == Worker::Stuck ? NamesBesideTheStuckWorker() : Names(), names);
    EXPECT_EQ(view_.status, "");
    EXPECT_EQ(view_.bar, 0);
    ExpectOneAbortQuestion();
    EXPECT_EQ(dialogs_.MessageLines(), Lines{kAborted});
    EXPECT_TRUE(presenter_->OnClose());
    EXPECT_EQ(dialogs_.questions().size(), 1u);
  }
};

TEST_F(AbortTest, AnsweringNoLeavesTheJobRunning) {
  BlockingFileIo io(BlockingFileIo::Blocked::Reads);
  platform::ScopedFileIo blocked(io);
  StartHeldJob(io);
  dialogs_.QueueAnswer(false);
  EXPECT_FALSE(presenter_->OnClose());
  ExpectOneAbortQuestion();
  EXPECT_TRUE(presenter_->HasJobThread());
  EXPECT_TRUE(loop_.ticking());

  io.Release();
  RunUntilJobChecked();
  EXPECT_EQ(dialogs_.MessageLines(), Lines{kSuccess});
  EXPECT_EQ(Load(Output()).info.pieces.size(), 300000u / ChoosePieceSize(300000) + 1);
}

TEST_F(AbortTest, AnAbortWhileHashingStopsTheJobAndItsFileGoes) {
  BlockingFileIo io(BlockingFileIo::Blocked::Reads);
  platform::ScopedFileIo blocked(io);
  StartHeldJob(io);
  dialogs_.QueueAnswer(true);
  // The read in progress returns while the window waits; the next check sees the abort.
  loop_.OnEvents([&] { io.Release(); });
  EXPECT_FALSE(presenter_->OnClose());
  ExpectCleanAbort();
  EXPECT_EQ(loop_.timePassed(), 0ms);
}

TEST_F(AbortTest, AnAbortWhileTheFileListIsWrittenLeavesNoFile) {
  for (int i = 0; i < 200; ++i) {
    dir_.WriteFile(
        "many/a-file-with-a-name-long-enough-to-fill-the-output-buffer-" + std::to_string(i), "x");
  }
  BlockingFileIo io(BlockingFileIo::Blocked::Writes);
  platform::ScopedFileIo blocked(io);
  view_.kind = ContentKind::Folder;
  view_.contentPath = dir_.Path("many") + kSeparator;
  view_.torrentPath = Output();
  presenter_->OnCreate();
  ASSERT_NO_FATAL_FAILURE(WaitUntilHeld(io));
  dialogs_.QueueAnswer(true);
  loop_.OnEvents([&] { io.Release(); });
  EXPECT_FALSE(presenter_->OnClose());
  ExpectCleanAbort({"many"});
}

TEST_F(AbortTest, AnOlderTorrentAtTheOutputPathOutlivesAnAbort) {
  dir_.WriteFile("out.torrent", "an older torrent");
  BlockingFileIo io(BlockingFileIo::Blocked::Reads);
  platform::ScopedFileIo blocked(io);
  StartHeldJob(io);
  dialogs_.QueueAnswer(true);
  loop_.OnEvents([&] { io.Release(); });
  EXPECT_FALSE(presenter_->OnClose());
  ExpectCleanAbort({"content.bin", "out.torrent"});
  EXPECT_EQ(testing::ReadFile(Output()), "an older torrent");
}

// The job may complete while the question is open: its torrent is in place, and the window
// says so rather than that it was not created.
TEST_F(AbortTest, AJobThatCompletesDuringTheQuestionIsReportedAsCreated) {
  BlockingFileIo io(BlockingFileIo::Blocked::Reads);
  platform::ScopedFileIo blocked(io);
  StartHeldJob(io);
  dialogs_.whileAsking = [&] {
    io.Release();
    loop_.RunUntil([&] { return loop_.wakes() > 0; });
  };
  dialogs_.QueueAnswer(true);
  EXPECT_FALSE(presenter_->OnClose());
  EXPECT_FALSE(presenter_->HasJobThread());
  EXPECT_FALSE(loop_.ticking());
  EXPECT_EQ(dialogs_.MessageLines(), Lines{kSuccess});
  EXPECT_EQ(Load(Output()).info.totalLength, 300000);
  EXPECT_EQ(view_.bar, 100);
  EXPECT_TRUE(presenter_->OnClose());
}

TEST_F(AbortTest, CloseAndControlsAreIgnoredWhileTheAbortWaits) {
  BlockingFileIo io(BlockingFileIo::Blocked::Reads);
  platform::ScopedFileIo blocked(io);
  StartHeldJob(io);
  dialogs_.QueueAnswer(true);
  dialogs_.QueueAnswer(true);
  bool closedMeanwhile = true;
  loop_.OnEvents([&] {
    closedMeanwhile = presenter_->OnClose();
    presenter_->OnCreate();
    presenter_->OnChooseOutput();
    loop_.Tick();
    io.Release();
  });
  EXPECT_FALSE(presenter_->OnClose());
  EXPECT_FALSE(closedMeanwhile);
  EXPECT_TRUE(dialogs_.choosers().empty());
  ExpectCleanAbort();
}

// A worker stuck in a system call (a hung mount) does not hold the window: after about ten
// seconds it stops waiting, removes the job's unfinished file and says so; an older torrent at
// the output path stays. The worker, let go later, reaches nothing of the window and puts
// nothing in place.
TEST_F(AbortTest, AStuckWorkerIsGivenUpAfterTenSeconds) {
  const std::size_t threads = testing::ProcessThreadCount();
  dir_.WriteFile("out.torrent", "an older torrent");
  BlockingFileIo io(BlockingFileIo::Blocked::Reads);
  platform::ScopedFileIo blocked(io);
  StartHeldJob(io);
  loop_.LetTimeRun(true);
  dialogs_.QueueAnswer(true);
  EXPECT_FALSE(presenter_->OnClose());
  EXPECT_GE(loop_.timePassed(), 10s);
  EXPECT_LT(loop_.timePassed(), 11s);
  ExpectCleanAbort({"content.bin", "out.torrent"}, Worker::Stuck);
  const std::vector<std::string> statusShown = view_.statusHistory;
  const std::vector<int> barShown = view_.barHistory;

  io.Release();
  ASSERT_TRUE(io.WaitForCloses(2)) << "the content file and the output";
  EXPECT_EQ(view_.statusHistory, statusShown);
  EXPECT_EQ(view_.barHistory, barShown);
  EXPECT_EQ(dialogs_.MessageLines(), Lines{kAborted});
  EXPECT_EQ(Names(), (std::set<std::string>{"content.bin", "out.torrent"}));
  EXPECT_EQ(testing::ReadFile(Output()), "an older torrent");
  EXPECT_TRUE(testing::WaitForProcessThreadCount(threads)) << "the worker ends once let go";
}

// The window going away stops a running job without a word; what the user does meanwhile is
// ignored, and so is all after it.
TEST_F(AbortTest, ShuttingDownDuringAJobStopsItAndIgnoresEveryEvent) {
  BlockingFileIo io(BlockingFileIo::Blocked::Reads);
  platform::ScopedFileIo blocked(io);
  StartHeldJob(io);
  const std::string content = view_.contentPath;
  bool closedMeanwhile = true;
  loop_.OnEvents([&] {
    presenter_->OnOptionClicked();
    presenter_->OnChooseOutput();
    closedMeanwhile = presenter_->OnClose();
    io.Release();
  });
  presenter_->Shutdown();
  EXPECT_FALSE(closedMeanwhile);
  EXPECT_FALSE(presenter_->HasJobThread());
  EXPECT_EQ(Names(), std::set<std::string>{"content.bin"});
  presenter_->OnCreate();
  presenter_->OnDrop({content});
  EXPECT_FALSE(presenter_->HasJobThread());
  EXPECT_EQ(view_.contentPath, content);
  EXPECT_TRUE(dialogs_.choosers().empty());
  EXPECT_TRUE(dialogs_.questions().empty());
  EXPECT_TRUE(dialogs_.messages().empty());
  EXPECT_FALSE(loop_.ticking());
  presenter_.reset();
}

// The program ends normally with a worker that never returns: the abort gives up on it, and
// neither the end of the presenter nor the exit waits for it or trips over it.
TEST_F(AbortTest, TheProgramEndsWithAWorkerThatNeverReturns) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Never released and never freed: the stuck worker holds on to it until the exit.
        auto* io = new BlockingFileIo(BlockingFileIo::Blocked::Reads);
        platform::ScopedFileIo blocked(*io);
        StartHeldJob(*io);
        loop_.LetTimeRun(true);
        dialogs_.QueueAnswer(true);
        presenter_->OnClose();
        const bool removed = NamesBesideTheStuckWorker() == std::set<std::string>{"content.bin"};
        presenter_.reset();
        std::exit(removed && dialogs_.MessageLines() == Lines{kAborted} ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(CreatorPresenterTest, ADroppedFileOrFolderIsTakenAsTheChooserWouldTakeIt) {
  const std::string file = dir_.WriteFile("a.txt", "abc");
  const std::string folder = dir_.MakeFolder("folder");
  const std::string empty = dir_.WriteFile("empty.txt", "");
  const std::string folderPath = folder + kSeparator;
  struct Case {
    std::vector<std::string> dropped;
    ContentKind kind;
    std::string contentPath;
    // Whether the drag is accepted: a drop that is not taken shows a refusing cursor.
    bool taken = true;
  };
  std::vector<Case> cases = {
      {.dropped = {file}, .kind = ContentKind::File, .contentPath = file},
      {.dropped = {folder}, .kind = ContentKind::Folder, .contentPath = folderPath},
      {.dropped = {file}, .kind = ContentKind::File, .contentPath = file},
      {.dropped = {folder + "/"}, .kind = ContentKind::Folder, .contentPath = folderPath},
      {.dropped = {empty}, .kind = ContentKind::Folder, .contentPath = folderPath, .taken = false},
      {.dropped = {dir_.Path("missing")},
       .kind = ContentKind::Folder,
       .contentPath = folderPath,
       .taken = false},
      {.dropped = {file, folder},
       .kind = ContentKind::Folder,
       .contentPath = folderPath,
       .taken = false},
      {.dropped = {}, .kind = ContentKind::Folder, .contentPath = folderPath, .taken = false},
      {.dropped = {dir_.Path("folder/../a.txt")}, .kind = ContentKind::File, .contentPath = file},
  };
#ifndef _WIN32
  // ".." after a link leads to the folder above the link's target.
  const std::string link = dir_.Path("link");
  std::filesystem::create_directory_symlink(dir_.MakeFolder("deep/inner"), link);
  const std::string besideTarget = dir_.WriteFile("deep/b.txt", "b");
  cases.push_back({.dropped = {link}, .kind = ContentKind::Folder, .contentPath = link + "/"});
  cases.push_back(
      {.dropped = {link + "/../b.txt"}, .kind = ContentKind::File, .contentPath = besideTarget});
#endif
  for (const auto& c : cases) {
    EXPECT_EQ(presenter_->AcceptsDrop(c.dropped), c.taken) << ::testing::PrintToString(c.dropped);
    presenter_->OnDrop(c.dropped);
    EXPECT_EQ(view_.kind, c.kind) << ::testing::PrintToString(c.dropped);
    EXPECT_EQ(view_.contentPath, c.contentPath) << ::testing::PrintToString(c.dropped);
  }
  EXPECT_TRUE(dialogs_.messages().empty());
  EXPECT_TRUE(dialogs_.choosers().empty());
}

TEST_F(CreatorPresenterTest, TheStartUpPathIsTakenAndARelativeOneMadeAbsolute) {
  const std::string folder = dir_.MakeFolder("Папка");
  const std::string file = dir_.WriteFile("Папка/файл.bin", "abc");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  presenter_->OpenStartUpPath("Папка");
  EXPECT_EQ(view_.kind, ContentKind::Folder);
  EXPECT_EQ(view_.contentPath, folder + kSeparator);
  presenter_->OpenStartUpPath("./Папка/файл.bin");
  EXPECT_EQ(view_.kind, ContentKind::File);
  EXPECT_EQ(view_.contentPath, file);
  presenter_->OpenStartUpPath("missing");
  EXPECT_EQ(view_.contentPath, file);
  std::filesystem::current_path(PathFromUtf8(folder));
  presenter_->OpenStartUpPath(".");
  EXPECT_EQ(view_.kind, ContentKind::Folder);
  EXPECT_EQ(view_.contentPath, folder + kSeparator);
  presenter_->OpenStartUpPath("..");
  EXPECT_EQ(view_.contentPath, dir_.Path() + kSeparator);
  std::filesystem::current_path(before);

  // A folder from the command line makes the same torrent as one from the chooser.
  presenter_->OpenStartUpPath(folder);
  view_.torrentPath = dir_.Path("out.torrent");
  presenter_->OnCreate();
  RunUntilJobChecked();
  EXPECT_EQ(dialogs_.MessageLines(), Lines{kSuccess});
  EXPECT_EQ(Load(dir_.Path("out.torrent")).info.name, "Папка");
}

}  // namespace
}  // namespace seedcraft
