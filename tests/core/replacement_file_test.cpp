#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/file_replacement.h"
#include "core/platform/files.h"
#include "core/platform/new_file.h"
#include "core/platform/temporary_file.h"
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

struct stat Stat(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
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
  const std::string marker = "~seedcraft-tmp~";
  struct Case {
    std::string name;
    std::string target;
    bool ours;
  };
  const Case cases[] = {
      {.name = ".t.torrent." + marker + "ab12cd34", .target = "t.torrent", .ours = true},
      {.name = ".t.torrent." + marker + "AB12CD34", .target = "t.torrent", .ours = false},
      {.name = ".t.torrent." + marker + "ab12cd3", .target = "t.torrent", .ours = false},
      {.name = ".t.torrent." + marker + "ab12cd345", .target = "t.torrent", .ours = false},
      {.name = "t.torrent." + marker + "ab12cd34", .target = "t.torrent", .ours = false},
      {.name = ".u.torrent." + marker + "ab12cd34", .target = "t.torrent", .ours = false},
      {.name = ".t.torrent-" + marker + "ab12cd34", .target = "t.torrent", .ours = false},
      // What an earlier version named its temporary files: a user's name just as well.
      {.name = ".t.torrent.ab12cd34", .target = "t.torrent", .ours = false},
      {.name = ".t.torrent.backup01", .target = "t.torrent", .ours = false},
      {.name = "." + longName.substr(0, 200) + "." + marker + "ab12cd34",
       .target = longName,
       .ours = true},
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
  const bool unnamedFiles =
      io.CreateUnnamed(dir.Path(), platform::NewFileAccess::OwnerOnly, probe, error);
  if (unnamedFiles) {
    io.Close(probe, error);
  }

  platform::NewFile replacement;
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

// A file system without unnamed files: every new file has a name beside its target.
struct NoUnnamedFiles : platform::FileIo {
  bool CreateUnnamed(const std::string&, platform::NewFileAccess, platform::NativeHandle&,
                     platform::FileError& error) override {
    error = platform::FileError::Unsupported;
    return false;
  }
};

TEST(ReplacementFile, AnUnnamedFileThatCannotBeMadeFallsBackToANamedOne) {
  NoUnnamedFiles io;
  platform::ScopedFileIo scoped(io);
  TempDir dir;
  const std::string target = dir.WriteFile("t.torrent", "old");
  platform::NewFile replacement;
  ASSERT_TRUE(replacement.Create(target));
  EXPECT_TRUE(platform::IsTemporaryNameOf(
      std::filesystem::path(replacement.temporaryPath()).filename().string(), "t.torrent"));
  ASSERT_TRUE(replacement.file().Write("new", 3));
  replacement.Discard();
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"t.torrent"});
}

// A file system that keeps no locks (NFS without its lock service), and no unnamed files.
struct NoLocks : NoUnnamedFiles {
  bool Lock(platform::NativeHandle, platform::FileError& error) override {
    error = platform::FileError::Unsupported;
    return false;
  }
};

// Without locks a save still replaces its target, and a creation still makes its file: the
// writer goes on unmarked. A cleaner, whose lock fails the same way, cannot tell an abandoned
// file from a live writer's there, and takes none.
TEST(ReplacementFile, WithoutLocksSavesReplaceAndCleanersTakeNothing) {
  NoLocks io;
  platform::ScopedFileIo scoped(io);
  TempDir dir;
  const std::string target = dir.WriteFile("t.torrent", "old");
  const std::string left = dir.WriteFile(".t.torrent.~seedcraft-tmp~ab12cd34", "left by a kill");
  const ino_t before = Stat(target).st_ino;
  for (const std::string& path : {target, dir.Path("new.torrent")}) {
    SCOPED_TRACE(path);
    platform::NewFile replacement;
    ASSERT_TRUE(replacement.Create(path));
    EXPECT_FALSE(replacement.temporaryPath().empty());
    ASSERT_TRUE(replacement.file().Write("new", 3));
    ASSERT_TRUE(replacement.Commit());
    EXPECT_EQ(ReadFile(path), "new");
  }
  EXPECT_NE(Stat(target).st_ino, before);
  EXPECT_EQ(ReadFile(left), "left by a kill");
  platform::FileError error = platform::FileError::None;
  EXPECT_FALSE(io.RemoveAbandoned(left, error));
  EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"t.torrent", "new.torrent",
                                                        ".t.torrent.~seedcraft-tmp~ab12cd34"}));
}

bool UnnamedFilesIn(const std::string& folder) {
  platform::NativeHandle probe{};
  platform::FileError error = platform::FileError::None;
  platform::FileIo io;
  if (!io.CreateUnnamed(folder, platform::NewFileAccess::OwnerOnly, probe, error)) {
    return false;
  }
  io.Close(probe, error);
  return true;
}

// What a killed save left is removed by the next save beside it, and only that: a regular file of
// this user with one name, the marker in its name and no live writer. Nothing of the user's goes,
// however much it looks like a temporary file, nor another save's file while it is written.
TEST(ReplacementFile, ASaveRemovesOnlyAbandonedTemporaryFilesOfItsOwn) {
  enum class Kind { File, Link, HardLink, Folder, OtherUsers, Live };
  struct Entry {
    std::string name;
    Kind kind;
    bool removed;
  };
  const std::string marked = ".t.torrent.~seedcraft-tmp~";
  const Entry entries[] = {
      {".t.torrent.backup01", Kind::File, false},     {".t.torrent.linkto01", Kind::Link, false},
      {".t.torrent.hardln01", Kind::HardLink, false}, {".t.torrent.20261225", Kind::File, false},
      {".t.torrent.ab12cd34", Kind::File, false},     {marked + "link0000", Kind::Link, false},
      {marked + "hard0000", Kind::HardLink, false},   {marked + "dir00000", Kind::Folder, false},
      {marked + "other000", Kind::OtherUsers, false}, {marked + "live0000", Kind::Live, false},
      {marked + "ab12cd34", Kind::File, true},        {marked + "00000000", Kind::File, true},
  };
  const bool root = ::geteuid() == 0;
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "named new file" : "unnamed new file");
    TempDir dir;
    if (!named && !UnnamedFilesIn(dir.Path())) {
      continue;
    }
    const std::string target = dir.WriteFile("t.torrent", "old");
    const std::string elsewhere = dir.WriteFile("elsewhere/notes", "user's");
    std::set<std::string> kept = {"t.torrent", "elsewhere"};
    platform::FileIo system;
    platform::NativeHandle writer{};
    platform::NativeHandle keeper{};
    platform::FileError error = platform::FileError::None;
    for (const Entry& entry : entries) {
      const std::string path = dir.Path(entry.name);
      switch (entry.kind) {
        case Kind::File:
          dir.WriteFile(entry.name, "user's");
          break;
        case Kind::Link:
          std::filesystem::create_symlink(elsewhere, path);
          break;
        case Kind::HardLink:
          std::filesystem::create_hard_link(elsewhere, path);
          break;
        case Kind::Folder:
          dir.MakeFolder(entry.name);
          break;
        case Kind::OtherUsers:
          if (!root) {
            continue;
          }
          dir.WriteFile(entry.name, "user's");
          ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0);
          break;
        case Kind::Live:
          ASSERT_TRUE(system.Create(path, platform::CreateMode::Temporary,
                                    platform::NewFileAccess::OwnerOnly, writer, error));
          ASSERT_TRUE(system.Hold(writer, path, keeper, error));
          break;
      }
      if (!entry.removed) {
        kept.insert(entry.name);
      }
    }
    {
      NoUnnamedFiles noUnnamed;
      platform::FileIo real;
      platform::ScopedFileIo scoped(named ? static_cast<platform::FileIo&>(noUnnamed) : real);
      platform::NewFile replacement;
      ASSERT_TRUE(replacement.Create(target));
      ASSERT_TRUE(replacement.file().Write("new", 3));
      ASSERT_TRUE(replacement.Commit());
    }
    EXPECT_EQ(Listing(dir.Path()), kept);
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(ReadFile(elsewhere), "user's");
    EXPECT_EQ(ReadFile(dir.Path(".t.torrent.backup01")), "user's");
    system.Close(writer, error);
    system.Close(keeper, error);
  }
}

// Saves of one target at the same time, each naming its new file beside it, never take each
// other's file: none fails, and a long one (a creation hashing its content) outlives them all.
TEST(ReplacementFile, ParallelSavesOfOneTargetNeverFailForEachOther) {
  NoUnnamedFiles io;
  platform::ScopedFileIo scoped(io);
  TempDir dir;
  const std::string target = dir.Path("t.torrent");
  const std::string first = Written(Record(20, "first"));
  const std::string second = Written(Record(30, "second"));
  dir.WriteFile("t.torrent", first);

  platform::NewFile creation;
  ASSERT_TRUE(creation.Create(target));
  ASSERT_TRUE(creation.file().Write(second.data(), second.size()));

  constexpr int kThreads = 8;
  constexpr int kSaves = 40;
  std::atomic<int> failed{0};
  std::vector<std::thread> savers;
  savers.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    savers.emplace_back([&, t] {
      for (int save = 0; save < kSaves; ++save) {
        TorrentInfo record =
            Record((t + save) % 2 == 0 ? 20 : 30, (t + save) % 2 == 0 ? "first" : "second");
        if (!WriteTorrent(target, record)) {
          ++failed;
        }
      }
    });
  }
  for (std::thread& saver : savers) {
    saver.join();
  }
  EXPECT_EQ(failed.load(), 0);
  const std::string now = ReadFile(target);
  EXPECT_TRUE(now == first || now == second);
  ASSERT_TRUE(creation.Commit());
  EXPECT_EQ(ReadFile(target), second);
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"t.torrent"});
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
    ::testing::Values(
        InPlaceCase{"Grows", {}, true}, InPlaceCase{"Shrinks", {}, false},
        InPlaceCase{"ShortWritesShrink", {.writeLimit = 7}, false},
        InPlaceCase{"FirstWriteFails", {.failWrite = 1}, true},
        InPlaceCase{"AWriteFailsMidwayGrowing", {.failWrite = 2, .writeLimit = 1000}, true},
        InPlaceCase{"AWriteFailsMidwayShrinking", {.failWrite = 2, .writeLimit = 1000}, false},
        InPlaceCase{"SyncFails", {.failSync = true}, false},
        InPlaceCase{"CloseFails", {.failClose = true}, true}),
    [](const ::testing::TestParamInfo<InPlaceCase>& info) { return info.param.name; });

// A rename refused for want of rights (on Windows a target this user may write but not delete;
// another user's file in a sticky folder is written in place from the start) gets the new bytes
// written in place; a rename that fails otherwise fails the save.
// A writer whose temporary file lost its name (a cleaner took it while the writer's lock was
// not seen) and whose name another file took since neither commits that file over the target
// nor removes it, also when the name is taken while the commit closes the writer's file.
struct NameTakenAtTheClose : NoUnnamedFiles {
  bool Close(platform::NativeHandle handle, platform::FileError& error) override {
    const bool closed = FileIo::Close(handle, error);
    if (!name.empty()) {
      ::unlink(name.c_str());
      std::ofstream(name) << "another writer's";
      name.clear();
    }
    return closed;
  }
  std::string name;  // taken at the next close
};

TEST(ReplacementFile, AWriterWhoseTemporaryNameWasTakenLeavesTheNewOwnersFileAlone) {
  NameTakenAtTheClose io;
  platform::ScopedFileIo scoped(io);
  enum class Taken { BeforeTheCommit, BeforeTheDiscard, AtTheCommitsClose };
  for (const Taken taken :
       {Taken::BeforeTheCommit, Taken::BeforeTheDiscard, Taken::AtTheCommitsClose}) {
    SCOPED_TRACE(static_cast<int>(taken));
    TempDir dir;
    const std::string target = dir.WriteFile("t.torrent", "old");
    platform::NewFile writer;
    ASSERT_TRUE(writer.Create(target));
    const std::string name = writer.temporaryPath();
    ASSERT_TRUE(writer.file().Write("ours", 4));
    if (taken == Taken::AtTheCommitsClose) {
      io.name = name;
    } else {
      ASSERT_EQ(::unlink(name.c_str()), 0);
      std::ofstream(name) << "another writer's";
    }
    if (taken == Taken::BeforeTheDiscard) {
      writer.Discard();
    } else {
      EXPECT_FALSE(writer.Commit());
    }
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(ReadFile(name), "another writer's");
  }
}

TEST(ReplacementFile, ARefusedRenameWritesTheNewBytesInPlace) {
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "refused" : "failed");
    TempDir dir;
    const std::string old = Written(Record(20, "old"));
    const std::string target = dir.WriteFile("t.torrent", old);
    const struct stat before = Stat(target);
    TorrentInfo record = Record(30, "new");
    {
      FailingFileIo io(FailurePlan{.failRename = !refused, .refuseRename = refused});
      platform::ScopedFileIo scoped(io);
      EXPECT_EQ(WriteTorrent(target, record), refused);
    }
    EXPECT_EQ(ReadFile(target), refused ? Written(record) : old);
    EXPECT_EQ(Stat(target).st_ino, before.st_ino);
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"t.torrent"});
  }
}

// Refuses the rename for want of rights, and kills the process at its first write in place.
struct KilledWritingInPlace : FailingFileIo {
  KilledWritingInPlace() : FailingFileIo(FailurePlan{.refuseRename = true}) {}
  std::int64_t WriteAt(platform::NativeHandle, const void*, std::size_t, std::int64_t,
                       platform::FileError&) override {
    ::raise(SIGKILL);
    return -1;
  }
};

// The complete new file of a refused rename stays beside the target until its bytes are in
// place: a kill during that write leaves it whole, and the next save takes it as abandoned.
TEST(ReplacementFile, AKillWhileARefusedRenameIsWrittenInPlaceLeavesTheNewFile) {
  TempDir dir;
  const std::string old = Written(Record(20, "old"));
  const std::string target = dir.WriteFile("t.torrent", old);
  const TorrentInfo record = Record(30, "new");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    KilledWritingInPlace io;
    platform::ScopedFileIo scoped(io);
    TorrentInfo saved = record;
    WriteTorrent(target, saved);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_EQ(ReadFile(target), old);
  std::set<std::string> names = Listing(dir.Path());
  ASSERT_EQ(names.size(), 2u);
  names.erase("t.torrent");
  ASSERT_TRUE(platform::IsTemporaryNameOf(*names.begin(), "t.torrent")) << *names.begin();
  EXPECT_EQ(ReadFile(dir.Path(*names.begin())), Written(record));
  TorrentInfo again = record;
  ASSERT_TRUE(WriteTorrent(target, again));
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"t.torrent"});
}

// A creation whose target has another name writes the complete new file's bytes over the
// target's at the end; a kill during that write leaves the complete file beside it, which the
// next save takes as abandoned.
TEST(ReplacementFile, AKillWhileACreationWritesALinkedTargetInPlaceLeavesTheNewFile) {
  TempDir dir;
  const std::string old = Written(Record(20, "old"));
  const std::string target = dir.WriteFile("t.torrent", old);
  std::filesystem::create_hard_link(target, dir.Path("other name"));
  const std::string created = Written(Record(30, "new"));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    KilledWritingInPlace io;
    platform::ScopedFileIo scoped(io);
    platform::NewFile creation;
    if (creation.Create(target) && creation.file().Write(created.data(), created.size())) {
      creation.Commit();
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_EQ(ReadFile(target), old);
  std::set<std::string> names = Listing(dir.Path());
  ASSERT_EQ(names.size(), 3u);
  names.erase("t.torrent");
  names.erase("other name");
  ASSERT_TRUE(platform::IsTemporaryNameOf(*names.begin(), "t.torrent")) << *names.begin();
  EXPECT_EQ(ReadFile(dir.Path(*names.begin())), created);
  TorrentInfo again = Record(30, "new");
  ASSERT_TRUE(WriteTorrent(target, again));
  EXPECT_EQ(ReadFile(dir.Path("other name")), created);
  EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"other name", "t.torrent"}));
}

TEST(ReplacementFile, AnInPlaceWriteOfANewFileRemovesItOnFailure) {
  TempDir dir;
  const std::string target = dir.Path("new.torrent");
  platform::FileReplacement replacement;
  ASSERT_TRUE(replacement.CreateInPlace(target));
  replacement.Discard();
  EXPECT_TRUE(Listing(dir.Path()).empty());
}

// A file the save made for a write in place is removed on failure only while its name leads to
// it: a file that another program saved under that name since (written beside, renamed over) is
// left alone, whether the commit's write failed or the save was dropped before it.
TEST(ReplacementFile, AFailedInPlaceWriteOfANewFileLeavesAFileThatTookItsName) {
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "the commit's write fails" : "dropped");
    FailingFileIo io(FailurePlan{.failWrite = 1});
    platform::ScopedFileIo scoped(io);
    TempDir dir;
    const std::string target = dir.Path("new.torrent");
    platform::FileReplacement replacement;
    ASSERT_TRUE(replacement.CreateInPlace(target));
    const std::string theirs = dir.WriteFile("theirs", "another program's");
    ASSERT_EQ(::rename(theirs.c_str(), target.c_str()), 0);
    if (commit) {
      EXPECT_FALSE(replacement.Commit("ours"));
    } else {
      replacement.Discard();
    }
    EXPECT_EQ(ReadFile(target), "another program's");
  }
}

// A write in place whose last close fails is undone through the name, but only in the file it
// wrote: a file that another program saved under the name meanwhile keeps its bytes.
struct ClosedAfterAnotherSave : platform::FileIo {
  bool Sync(platform::NativeHandle handle, platform::FileError& error) override {
    synced = true;
    return FileIo::Sync(handle, error);
  }
  bool Close(platform::NativeHandle handle, platform::FileError& error) override {
    FileIo::Close(handle, error);
    if (!synced || theirs.empty()) {
      return true;
    }
    std::ofstream(theirs) << "another program's";
    EXPECT_EQ(::rename(theirs.c_str(), target.c_str()), 0);
    theirs.clear();
    error = platform::FileError::Failed;
    return false;
  }
  std::string target;
  std::string theirs;
  bool synced = false;
};

TEST(ReplacementFile, AnInPlaceWriteWhoseCloseFailsLeavesAFileSavedOverItAlone) {
  TempDir dir;
  ClosedAfterAnotherSave io;
  io.target = dir.WriteFile("t.torrent", "old");
  io.theirs = dir.Path("theirs");
  platform::ScopedFileIo scoped(io);
  platform::FileReplacement replacement;
  ASSERT_TRUE(replacement.CreateInPlace(io.target));
  EXPECT_FALSE(replacement.Commit("ours"));
  EXPECT_EQ(ReadFile(io.target), "another program's");
}

// Writes `text` over the file at `path` where it is, as another program does, and dates it back
// to a fixed time.
void WrittenByOthers(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  const struct timespec times[2] = {{.tv_sec = 1000000000, .tv_nsec = 0},
                                    {.tv_sec = 1000000000, .tv_nsec = 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Until its commit writes, a target written in place is only held open: what another program
// writes into it meanwhile (through another name, while a creation hashes) stays as it left it,
// time included, when the save is dropped, and a commit whose write fails puts back what the
// file held just before that write.
TEST(ReplacementFile, AnInPlaceTargetKeepsWhatOthersWroteBeforeTheCommitWrote) {
  enum class Start { InPlace, LinkedThroughCreate, MadeByTheSave };
  struct Case {
    const char* name;
    Start start;
    bool commitFails;  // otherwise the save is dropped
  };
  const Case cases[] = {
      {"an existing target, dropped", Start::InPlace, false},
      {"a target with a second name, dropped", Start::LinkedThroughCreate, false},
      {"a target with a second name, its write failing", Start::LinkedThroughCreate, true},
      {"a file the save made, dropped", Start::MadeByTheSave, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string target = dir.Path("t.torrent");
    std::string other = target;
    if (c.start != Start::MadeByTheSave) {
      dir.WriteFile("t.torrent", "old");
    }
    if (c.start == Start::LinkedThroughCreate) {
      other = dir.Path("other name");
      std::filesystem::create_hard_link(target, other);
    }
    // A creation streams its bytes into a file of its own first: the write in place is the
    // second write.
    FailingFileIo io(FailurePlan{.failWrite = c.commitFails ? 2 : 0});
    platform::ScopedFileIo scoped(io);
    platform::NewFile creation;
    platform::FileReplacement replacement;
    if (c.start == Start::LinkedThroughCreate) {
      ASSERT_TRUE(creation.Create(target));
      ASSERT_TRUE(creation.file().Write("new bytes", 9));
    } else {
      ASSERT_TRUE(replacement.CreateInPlace(target));
      ASSERT_TRUE(replacement.temporaryPath().empty());
    }
    WrittenByOthers(other, "theirs");
    if (c.commitFails) {
      EXPECT_FALSE(creation.Commit());
    } else {
      creation.Discard();
      replacement.Discard();
    }
    EXPECT_EQ(ReadFile(target), "theirs");
    if (!c.commitFails) {
      EXPECT_EQ(Stat(target).st_mtime, 1000000000);
    }
  }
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
    { std::ofstream(target, std::ios::binary) << old; }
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

// Runs `save` in a child process as user `uid` with group `gid` (and only that group); true when
// it answered true.
bool SavedAs(uid_t uid, gid_t gid, const std::function<bool()>& save) {
  const pid_t child = ::fork();
  if (child == 0) {
    const bool dropped = ::setgroups(1, &gid) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
    ::_exit(dropped && save() ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// Another user's file that this user may write: a replace would make the new file this user's
// (or fail at the rename in a sticky folder). The save writes it in place and keeps its owner,
// group and mode.
TEST(ReplacementFile, ASaveKeepsTheOwnerGroupAndModeOfAFileItMayNotHandOver) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root to make files of other users and to save as one";
  }
  constexpr uid_t kOwner = 4242;
  constexpr uid_t kSaver = 4343;
  constexpr gid_t kShared = 4444;
  struct Case {
    const char* name;
    mode_t folderMode;
    uid_t fileOwner;
    gid_t fileGroup;
    mode_t fileMode;
    uid_t saver;
  };
  const Case cases[] = {
      {"a group's folder, another member's file", 02775, kOwner, kShared, 0664, kSaver},
      {"a sticky folder, another user's file", 01777, kOwner, kShared, 0666, kSaver},
      {"the user's own file of a group the user is not in", 0777, kSaver, kShared, 0646, kSaver},
  };
  // A creation streams into a file of its own and writes the complete bytes in place at the end.
  for (const bool creation : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(creation ? "a creation" : "a save");
      TempDir dir;
      ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
      const std::string folder = dir.MakeFolder("shared");
      ASSERT_EQ(::chown(folder.c_str(), 0, kShared), 0);
      ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
      const std::string target = dir.WriteFile("shared/t.torrent", Written(Record(20, "old")));
      ASSERT_EQ(::chown(target.c_str(), c.fileOwner, c.fileGroup), 0);
      ASSERT_EQ(::chmod(target.c_str(), c.fileMode), 0);
      const gid_t saverGroup = c.saver == c.fileOwner ? 4545 : kShared;
      const std::string created = Written(Record(30, "new"));
      EXPECT_TRUE(SavedAs(c.saver, saverGroup, [&] {
        if (creation) {
          platform::NewFile file;
          return file.Create(target) && file.file().Write(created.data(), created.size()) &&
                 file.Commit();
        }
        TorrentInfo record = Record(30, "new");
        return WriteTorrent(target, record);
      }));
      EXPECT_EQ(ReadFile(target), created);
      const struct stat after = Stat(target);
      EXPECT_EQ(after.st_uid, c.fileOwner);
      EXPECT_EQ(after.st_gid, c.fileGroup);
      EXPECT_EQ(after.st_mode & 07777, c.fileMode);
      EXPECT_EQ(Listing(folder), std::set<std::string>{"t.torrent"});
    }
  }
}

// Whatever `command` prints, or nothing when it fails.
std::string Output(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, got);
    }
    if (::pclose(pipe) != 0) {
      output.clear();
    }
  }
  return output;
}

// Access lists and extended attributes go with the new file; a file with other names is written
// in place, so that every name still shows the same file.
TEST(ReplacementFile, ASaveKeepsAccessListsExtendedAttributesAndOtherNames) {
  // A creation streams into a file of its own, which takes what the old one had.
  for (const bool creation : {false, true}) {
    SCOPED_TRACE(creation ? "a creation" : "a save");
    TempDir dir;
    const std::string target = dir.WriteFile("t.torrent", Written(Record(20, "old")));
    const std::string saved = Written(Record(30, "new"));
    const auto save = [&] {
      if (creation) {
        platform::NewFile file;
        return file.Create(target) && file.file().Write(saved.data(), saved.size()) &&
               file.Commit();
      }
      TorrentInfo record = Record(30, "new");
      return WriteTorrent(target, record);
    };

    const std::string acl = "setfacl -m u:4242:rw,g:4444:r " + target + " 2>&1";
    if (Output(acl).empty() && std::system(acl.c_str()) == 0) {
      const std::string getfacl = "getfacl --omit-header " + target + " 2>/dev/null";
      const std::string before = Output(getfacl);
      ASSERT_NE(before.find("user:4242:rw-"), std::string::npos) << before;
      ASSERT_TRUE(save());
      EXPECT_EQ(Output(getfacl), before);
      EXPECT_EQ(ReadFile(target), saved);
    } else {
      ADD_FAILURE() << "setfacl (package acl) cannot set an access list here: " << Output(acl);
    }

    const char note[] = "kept";
    if (::setxattr(target.c_str(), "user.note", note, sizeof note, 0) == 0) {
      ASSERT_TRUE(save());
      char got[16] = {};
      EXPECT_EQ(::getxattr(target.c_str(), "user.note", got, sizeof got),
                static_cast<ssize_t>(sizeof note));
      EXPECT_STREQ(got, note);
    } else {
      std::printf("user.* extended attributes untested: %s\n", std::strerror(errno));
    }

    const std::string other = dir.Path("other name");
    std::filesystem::create_hard_link(target, other);
    dir.WriteFile("t.torrent", Written(Record(20, "old")));
    ASSERT_TRUE(save());
    EXPECT_EQ(ReadFile(other), saved);
    EXPECT_EQ(Stat(other).st_ino, Stat(target).st_ino);
    EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"other name", "t.torrent"}));
  }
}

}  // namespace
}  // namespace seedcraft
