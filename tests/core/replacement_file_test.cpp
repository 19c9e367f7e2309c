#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "core/platform/files.h"
#include "core/torrent_loader.h"
#include "core/torrent_writer.h"
#include "tests/support/failing_file_io.h"
#include "tests/support/temp_dir.h"

namespace seedcraft {
namespace {

using testing::FailingFileIo;
using testing::FailurePlan;
using testing::ReadFile;
using testing::TempDir;

std::set<std::string> Listing(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A single-file torrent of `pieces` pieces: 20 bytes a piece, so its size is set by the count.
TorrentInfo Record(int pieces, const std::string& comment = "") {
  TorrentInfo record;
  record.comment = comment;
  record.creationDate = 1316510044;
  record.info.pieceLength = 16384;
  record.info.files = {{.length = std::int64_t{16384} * pieces, .path = {"a.bin"}}};
  record.info.pieces.resize(static_cast<std::size_t>(pieces));
  for (int i = 0; i < pieces; ++i) {
    record.info.pieces[static_cast<std::size_t>(i)].bytes.fill(static_cast<std::uint8_t>(i));
  }
  return record;
}

std::string Written(TorrentInfo record) {
  TempDir dir;
  const std::string path = dir.Path("t.torrent");
  EXPECT_TRUE(WriteTorrent(path, record));
  return ReadFile(path);
}

bool Loads(const std::string& path) {
  TorrentInfo loaded;
  return LoadTorrent(path, loaded);
}

TEST(ReplacementFile, TemporaryNamesAreRecognisedExactly) {
  const std::string longName(230, 'x');
  struct Case {
    std::string name;
    std::string target;
    bool ours;
  };
  const Case cases[] = {
      {.name = ".t.torrent.ab12cd34", .target = "t.torrent", .ours = true},
      {.name = ".t.torrent.AB12CD34", .target = "t.torrent", .ours = false},
      {.name = ".t.torrent.ab12cd3", .target = "t.torrent", .ours = false},
      {.name = ".t.torrent.ab12cd345", .target = "t.torrent", .ours = false},
      {.name = "t.torrent.ab12cd34", .target = "t.torrent", .ours = false},
      {.name = ".u.torrent.ab12cd34", .target = "t.torrent", .ours = false},
      {.name = ".t.torrent-ab12cd34", .target = "t.torrent", .ours = false},
      {.name = "." + longName.substr(0, 200) + ".ab12cd34", .target = longName, .ours = true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::IsTemporaryNameOf(c.name, c.target), c.ours) << c.name;
  }
  for (const std::string& target : {std::string("/a/t.torrent"), "/a/" + longName}) {
    const std::string temporary = platform::TemporaryPathBeside(target);
    EXPECT_TRUE(platform::IsTemporaryNameOf(temporary.substr(3), target.substr(3))) << temporary;
  }
}

// While the new bytes are written they are in no file that a kill could leave behind, where the
// file system has unnamed files; elsewhere in one hidden file of the target's naming.
TEST(ReplacementFile, TheNewBytesHaveNoNameUntilTheCommit) {
  TempDir dir;
  const std::string target = dir.WriteFile("t.torrent", "old");
  platform::NativeHandle probe{};
  platform::FileError error = platform::FileError::None;
  platform::FileIo io;
  const bool unnamedFiles = io.CreateUnnamed(dir.Path(), platform::NewFileAccess::OwnerOnly,
                                             probe, error);
  if (unnamedFiles) {
    io.Close(probe, error);
  }

  platform::ReplacementFile replacement;
  ASSERT_TRUE(replacement.Create(target));
  ASSERT_TRUE(replacement.file().Write("new", 3));
  const std::set<std::string> during = Listing(dir.Path());
  if (unnamedFiles) {
    EXPECT_EQ(during, std::set<std::string>{"t.torrent"});
    EXPECT_TRUE(replacement.temporaryPath().empty());
  } else {
    EXPECT_EQ(during.size(), 2u);
    EXPECT_EQ(dir.Path() + "/" + *during.begin(), replacement.temporaryPath());
  }
  EXPECT_EQ(ReadFile(target), "old");
  ASSERT_TRUE(replacement.Commit());
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"t.torrent"});
}

TEST(ReplacementFile, AnUnnamedFileThatCannotBeMadeFallsBackToANamedOne) {
  struct NoUnnamedFiles : platform::FileIo {
    bool CreateUnnamed(const std::string&, platform::NewFileAccess, platform::NativeHandle&,
                       platform::FileError& error) override {
      error = platform::FileError::Unsupported;
      return false;
    }
  } io;
  platform::ScopedFileIo scoped(io);
  TempDir dir;
  const std::string target = dir.WriteFile("t.torrent", "old");
  platform::ReplacementFile replacement;
  ASSERT_TRUE(replacement.Create(target));
  EXPECT_TRUE(platform::IsTemporaryNameOf(
      std::filesystem::path(replacement.temporaryPath()).filename().string(), "t.torrent"));
  ASSERT_TRUE(replacement.file().Write("new", 3));
  replacement.Discard();
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"t.torrent"});
}

// What a killed save left is removed by the next save beside it; nothing else is touched.
TEST(ReplacementFile, ASaveRemovesTheLeftoversOfKilledSavesBesideIt) {
  TempDir dir;
  const std::string target = dir.WriteFile("t.torrent", "old");
  dir.WriteFile(".t.torrent.ab12cd34", "killed");
  dir.WriteFile(".t.torrent.zz99zz99", "killed");
  const std::set<std::string> kept = {"t.torrent",           ".t.torrent.AB12CD34",
                                      ".t.torrent.ab12cd3",  ".u.torrent.ab12cd34",
                                      ".t.torrent.folder00", "notes.txt"};
  for (const std::string& name : kept) {
    if (name != "t.torrent" && name != ".t.torrent.folder00") {
      dir.WriteFile(name, "user's");
    }
  }
  dir.MakeFolder(".t.torrent.folder00");
  platform::ReplacementFile replacement;
  ASSERT_TRUE(replacement.Create(target));
  ASSERT_TRUE(replacement.file().Write("new", 3));
  ASSERT_TRUE(replacement.Commit());
  EXPECT_EQ(Listing(dir.Path()), kept);
  EXPECT_EQ(ReadFile(target), "new");
}

struct InPlaceCase {
  const char* name;
  FailurePlan plan;
  bool grows;  // the new bytes are longer than the old ones

  friend void PrintTo(const InPlaceCase& c, std::ostream* out) { *out << c.name; }
};

class InPlaceSave : public ::testing::TestWithParam<InPlaceCase> {};

// Where no file can be made beside the target, a save that fails at any step leaves the old
// bytes, and one that succeeds leaves exactly the new ones.
TEST_P(InPlaceSave, AFailedSaveLeavesTheOldBytes) {
  TempDir dir;
  const TorrentInfo small = Record(250, "small");
  const TorrentInfo large = Record(400, "large");
  const std::string target = dir.Path("t.torrent");
  const std::string old = Written(GetParam().grows ? small : large);
  dir.WriteFile("t.torrent", old);
  TorrentInfo record = GetParam().grows ? large : small;
  const std::string wanted = Written(record);

  FailurePlan plan = GetParam().plan;
  plan.failCreateNew = true;
  const bool fails = plan.failWrite != 0 || plan.failSync || plan.failClose;
  {
    FailingFileIo io(plan);
    platform::ScopedFileIo scoped(io);
    EXPECT_EQ(WriteTorrent(target, record), !fails);
  }
  EXPECT_TRUE(ReadFile(target) == (fails ? old : wanted));
  EXPECT_TRUE(Loads(target));
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"t.torrent"});
}

INSTANTIATE_TEST_SUITE_P(
    ReplacementFile, InPlaceSave,
    ::testing::Values(InPlaceCase{"Grows", {}, true}, InPlaceCase{"Shrinks", {}, false},
                      InPlaceCase{"ShortWritesShrink", {.writeLimit = 7}, false},
                      InPlaceCase{"FirstWriteFails", {.failWrite = 1}, true},
                      InPlaceCase{"AWriteFailsMidwayGrowing", {.failWrite = 2, .writeLimit = 1000},
                                  true},
                      InPlaceCase{"AWriteFailsMidwayShrinking",
                                  {.failWrite = 2, .writeLimit = 1000},
                                  false},
                      InPlaceCase{"SyncFails", {.failSync = true}, false},
                      InPlaceCase{"CloseFails", {.failClose = true}, true}),
    [](const ::testing::TestParamInfo<InPlaceCase>& info) { return info.param.name; });

TEST(ReplacementFile, AnInPlaceWriteOfANewFileRemovesItOnFailure) {
  TempDir dir;
  const std::string target = dir.Path("new.torrent");
  platform::ReplacementFile replacement;
  ASSERT_TRUE(replacement.CreateInPlace(target));
  ASSERT_TRUE(replacement.file().Write("partial", 7));
  replacement.Discard();
  EXPECT_TRUE(Listing(dir.Path()).empty());
}

// A small tmpfs of its own, mounted where the process may mount (root); the test that needs it
// is skipped with the reason elsewhere.
class SmallTmpfs {
 public:
  SmallTmpfs(const std::string& where, const std::string& options) : where_(where) {
    mounted_ = ::mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) == 0;
    reason_ = mounted_ ? "" : std::string("cannot mount a tmpfs: ") + std::strerror(errno);
  }
  ~SmallTmpfs() {
    if (mounted_) {
      ::umount2(where_.c_str(), MNT_DETACH);
    }
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }

  // Takes every free file entry, and with `blocks` also every free block.
  void FillUp(bool blocks) const {
    for (int i = 0;; ++i) {
      const std::string path = where_ + "/fill" + std::to_string(i);
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
      if (fd < 0) {
        break;
      }
      ::close(fd);
      last_ = path;
    }
    if (blocks && !last_.empty()) {
      const int fd = ::open(last_.c_str(), O_WRONLY);
      const std::string chunk(4096, 'f');
      while (::write(fd, chunk.data(), chunk.size()) > 0) {
      }
      ::close(fd);
    }
  }

 private:
  std::string where_;
  bool mounted_ = false;
  std::string reason_;
  mutable std::string last_;
};

// The case of a real full disk: no free file entry, so the save writes in place; with no free
// block either, a save that grows the file fails and leaves the old bytes, one that shrinks it
// succeeds.
TEST(ReplacementFile, AFullTmpfsNeverCostsTheOldFile) {
  struct Case {
    const char* name;
    bool blocksFull;
    bool grows;
    bool saved;
  };
  const Case cases[] = {
      {.name = "no file entry, growing", .blocksFull = false, .grows = true, .saved = true},
      {.name = "nothing free, growing", .blocksFull = true, .grows = true, .saved = false},
      {.name = "nothing free, shrinking", .blocksFull = true, .grows = false, .saved = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string mountPoint = dir.MakeFolder("mnt");
    SmallTmpfs tmpfs(mountPoint, "size=1m,nr_inodes=64");
    if (!tmpfs.mounted()) {
      GTEST_SKIP() << tmpfs.reason();
    }
    const TorrentInfo small = Record(100, "small");
    const TorrentInfo large = Record(2000, "large");  // about 40 KB
    const std::string old = Written(c.grows ? small : large);
    const std::string target = mountPoint + "/t.torrent";
    {
      std::ofstream(target, std::ios::binary) << old;
    }
    tmpfs.FillUp(c.blocksFull);
    TorrentInfo record = c.grows ? large : small;
    EXPECT_EQ(WriteTorrent(target, record), c.saved);
    EXPECT_TRUE(ReadFile(target) == (c.saved ? Written(record) : old));
    EXPECT_TRUE(Loads(target));
    for (const std::string& name : Listing(mountPoint)) {
      EXPECT_FALSE(platform::IsTemporaryNameOf(name, "t.torrent")) << name;
    }
  }
}

// Real kills at random moments of saves in a child process: every kill leaves the old or the new
// file whole, and what a kill left beside it is gone after the next save.
TEST(ReplacementFile, KilledSavesLeaveAWholeFileAndNothingThatOutlivesTheNextSave) {
  TempDir dir;
  const std::string target = dir.Path("t.torrent");
  const TorrentInfo first = Record(50000, "first");  // about 1 MB
  TorrentInfo second = Record(50000, "second");
  const std::string firstBytes = Written(first);
  const std::string secondBytes = Written(second);
  dir.WriteFile("t.torrent", firstBytes);

  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> delay(0, 4000);
  constexpr int kKills = 40;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int round = 0; round < 1000; ++round) {
        TorrentInfo record = round % 2 == 0 ? second : first;
        WriteTorrent(target, record);
      }
      ::_exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string now = ReadFile(target);
    EXPECT_TRUE(now == firstBytes || now == secondBytes) << "kill " << kill;
  }
  ASSERT_TRUE(WriteTorrent(target, second));
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"t.torrent"});
}

}  // namespace
}  // namespace seedcraft
