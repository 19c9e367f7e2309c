// What only Windows has: file attributes, sharing modes held by other programs, and the
// 260-character path limit, met by the file layer through the core's own operations.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "core/platform/file_replacement.h"
#include "core/platform/files.h"
#include "core/platform/new_file.h"
#include "core/platform/windows/security_to_keep.h"
#include "core/platform/windows/system_path.h"
#include "core/platform/windows/unique_handle.h"
#include "core/torrent_info.h"
#include "core/torrent_loader.h"
#include "core/torrent_writer.h"
#include "core/utf8_path.h"
#include "creator/creation_job.h"
#include "tests/support/temp_dir.h"

namespace seedcraft {
namespace {

using platform::SystemPath;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
using platform::UniqueHandle;
using testing::ReadFile;
using testing::TempDir;

// A loadable single-file torrent: "hello" in one piece.
const std::string kTorrent =
    "d8:encoding5:UTF-84:infod6:lengthi5e4:name5:a.txt12:piece lengthi65536e6:pieces20:"
    "\xaa\xf4\xc6\x1d\xdc\xc5\xe8\xa2\xda\xbe\xde\x0f\x3b\x48\x2c\xd9\xae\xa9\x43\x4d"
    "ee";

TorrentInfo Loaded(const std::string& path) {
  TorrentInfo record;
  EXPECT_TRUE(LoadTorrent(path, record)) << path;
  return record;
}

DWORD Attributes(const std::string& path) { return GetFileAttributesW(SystemPath(path).c_str()); }

std::set<std::string> Listing(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(PathFromUtf8(folder))) {
    names.insert(Utf8FromPath(entry.path().filename()));
  }
  return names;
}

// Another program's open handle on `path` with the given access and sharing.
UniqueHandle HeldOpen(const std::string& path, DWORD access, DWORD share) {
  return UniqueHandle(CreateFileW(SystemPath(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

TEST(WindowsFiles, ASavedHiddenOrSystemTorrentIsReplacedAndKeepsItsAttributes) {
  for (const DWORD extra : {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM},
                            DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}}) {
    SCOPED_TRACE(extra);
    TempDir dir;
    const std::string path = dir.WriteFile("old.torrent", kTorrent);
    ASSERT_TRUE(SetFileAttributesW(SystemPath(path).c_str(), extra));
    TorrentInfo record = Loaded(path);
    record.comment = "new";
    ASSERT_TRUE(WriteTorrent(path, record));
    EXPECT_EQ(Loaded(path).comment, "new");
    EXPECT_EQ(Attributes(path) & extra, extra);
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"old.torrent"});
  }
}

TEST(WindowsFiles, ATorrentAnotherProgramHoldsOpenIsLeftAsItWas) {
  struct Case {
    const char* what;
    DWORD access;
    DWORD share;
  };
  const Case cases[] = {
      {"a reader that lets others only read", GENERIC_READ, FILE_SHARE_READ},
      {"a writer", GENERIC_WRITE, FILE_SHARE_READ},
      {"a reader that shares nothing", GENERIC_READ, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.WriteFile("held.torrent", kTorrent);
    TorrentInfo record = Loaded(path);
    record.comment = "new";
    {
      const UniqueHandle held = HeldOpen(path, c.access, c.share);
      ASSERT_TRUE(held);
      EXPECT_FALSE(WriteTorrent(path, record));
    }
    EXPECT_EQ(ReadFile(path), kTorrent);
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"held.torrent"});
  }
}

TEST(WindowsFiles, AFileBeingWrittenIsNotOpenedForReadingButReadersShare) {
  TempDir dir;
  const std::string path = dir.WriteFile("content.bin", "bytes");
  {
    const UniqueHandle writer = HeldOpen(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writer);
    platform::InputFile input;
    EXPECT_FALSE(input.Open(path));
    EXPECT_EQ(input.error(), platform::FileError::Busy);
  }
  platform::InputFile first;
  platform::InputFile second;
  ASSERT_TRUE(first.Open(path));
  ASSERT_TRUE(second.Open(path));
  char bytes[5] = {};
  EXPECT_EQ(second.ReadAt(bytes, sizeof bytes, 0), 5);
  EXPECT_EQ(std::string(bytes, 5), "bytes");
}

TEST(WindowsFiles, AFileKeepsItsIdentityUnderAnotherNameAndOnlyThere) {
  TempDir dir;
  const std::string file = dir.WriteFile("a.bin", "a");
  const std::string other = dir.WriteFile("b.bin", "a");
  const std::string hardLink = dir.Path("hard.bin");
  ASSERT_TRUE(CreateHardLinkW(SystemPath(hardLink).c_str(), SystemPath(file).c_str(), nullptr));
  platform::FileIdentity ofFile;
  platform::FileIdentity ofLink;
  platform::FileIdentity ofOther;
  ASSERT_TRUE(platform::QueryFileIdentity(file, ofFile));
  ASSERT_TRUE(platform::QueryFileIdentity(hardLink, ofLink));
  ASSERT_TRUE(platform::QueryFileIdentity(other, ofOther));
  EXPECT_EQ(ofLink, ofFile);
  EXPECT_NE(ofOther, ofFile);
  platform::FileIdentity ofMissing;
  EXPECT_FALSE(platform::QueryFileIdentity(dir.Path("missing.bin"), ofMissing));
}

TEST(WindowsFiles, TheJobCutsAHiddenOutputAndWritesItsTorrentThere) {
  TempDir dir;
  dir.WriteFile("a.txt", "hello");
  const std::string out = dir.WriteFile("hidden.torrent", std::string(10000, 'x'));
  ASSERT_TRUE(SetFileAttributesW(SystemPath(out).c_str(), FILE_ATTRIBUTE_HIDDEN));
  CreationJob job;
  ResetCreationJob(job);
  job.contentPath = dir.Path("a.txt");
  job.torrentPath = out;
  job.createdBy = "Seedcraft 2.0";
  ASSERT_TRUE(RunCreationJob(job, [] { return std::int64_t{1316510044}; }));
  EXPECT_EQ(Loaded(out).info.files.at(0).path.at(0), "a.txt");
  EXPECT_NE(Attributes(out) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST(WindowsFiles, PathsBeyondTheClassicLimitAreWrittenListedAndRead) {
  TempDir dir;
  // Each folder name of 60 characters; the file lies some 400 characters deep.
  std::string relative;
  for (int level = 0; level < 6; ++level) {
    relative += std::string(59, static_cast<char>('a' + level)) + "\xd0\x96/";
  }
  const std::string content = dir.MakeFolder(relative + "content");
  dir.WriteFile(relative + "content/inner/file.bin", "hello");
  ASSERT_GT(content.size(), 400u);

  CreationJob job;
  ResetCreationJob(job);
  job.isFolder = 1;
  job.contentPath = content;
  job.torrentPath = dir.Path(relative + "made.torrent");
  job.createdBy = "Seedcraft 2.0";
  ASSERT_TRUE(RunCreationJob(job, [] { return std::int64_t{1316510044}; })) << int{job.error};
  TorrentInfo record = Loaded(job.torrentPath);
  ASSERT_EQ(record.info.files.size(), 1u);
  EXPECT_EQ(record.info.files[0].path, (std::vector<std::string>{"inner", "file.bin"}));

  record.comment = "saved again";
  ASSERT_TRUE(WriteTorrent(job.torrentPath, record));
  EXPECT_EQ(Loaded(job.torrentPath).comment, "saved again");
  EXPECT_EQ(platform::QueryFileSize(job.torrentPath),
            static_cast<std::int64_t>(ReadFile(job.torrentPath).size()));
}

platform::FileIdentity IdentityOf(const std::string& path) {
  platform::FileIdentity identity;
  EXPECT_TRUE(platform::QueryFileIdentity(path, identity)) << path;
  return identity;
}

// The new bytes take the old file's place in one rename, after they took its attributes and
// access list; while they are written their file is hidden, and after the save it shows as the
// old one did.
TEST(WindowsFiles, ASaveIsOneRenameOfAHiddenFileThatTookTheOldOnesAttributes) {
  TempDir dir;
  const std::string path = dir.WriteFile("t.torrent", kTorrent);
  ASSERT_TRUE(SetFileAttributesW(SystemPath(path).c_str(), FILE_ATTRIBUTE_ARCHIVE));
  const platform::FileIdentity before = IdentityOf(path);
  platform::NewFile replacement;
  ASSERT_TRUE(replacement.Create(path));
  ASSERT_FALSE(replacement.temporaryPath().empty());
  EXPECT_NE(Attributes(replacement.temporaryPath()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  ASSERT_TRUE(replacement.file().Write(kTorrent.data(), kTorrent.size()));
  ASSERT_TRUE(replacement.Commit());
  EXPECT_NE(IdentityOf(path), before);
  EXPECT_EQ(Attributes(path) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"t.torrent"});

  // A file that is not there yet shows as any new file.
  const std::string fresh = dir.Path("fresh.torrent");
  ASSERT_TRUE(replacement.Create(fresh));
  ASSERT_TRUE(replacement.file().Write(kTorrent.data(), kTorrent.size()));
  ASSERT_TRUE(replacement.Commit());
  EXPECT_EQ(Attributes(fresh) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST(WindowsFiles, ATorrentWithAnotherNameIsWrittenInPlaceAndKeepsIt) {
  TempDir dir;
  const std::string path = dir.WriteFile("t.torrent", kTorrent);
  const std::string other = dir.Path("other.torrent");
  ASSERT_TRUE(CreateHardLinkW(SystemPath(other).c_str(), SystemPath(path).c_str(), nullptr));
  TorrentInfo record = Loaded(path);
  record.comment = "new";
  ASSERT_TRUE(WriteTorrent(path, record));
  EXPECT_EQ(Loaded(other).comment, "new");
  EXPECT_EQ(IdentityOf(other), IdentityOf(path));
}

// The next save removes what a killed save left, and nothing of the user's, however much it
// looks like a temporary file: only an abandoned file with the marker, one name and no writer,
// written longer than a moment ago.
// Dates the last write of the file at `path` a minute back, as a file abandoned then.
void WrittenAMinuteAgo(const std::string& path) {
  const UniqueHandle file = HeldOpen(path, FILE_WRITE_ATTRIBUTES, kShareAll);
  FILETIME written{};
  GetSystemTimeAsFileTime(&written);
  ULARGE_INTEGER ticks{.LowPart = written.dwLowDateTime, .HighPart = written.dwHighDateTime};
  ticks.QuadPart -= 60ULL * 10'000'000;
  written = {.dwLowDateTime = ticks.LowPart, .dwHighDateTime = ticks.HighPart};
  ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &written));
}

// The rename is refused for want of rights; at the first write in place, the complete new file
// kept beside the target looks abandoned long ago, and another save of the target begins.
struct RefusedWhileAnotherSaveBegins : platform::FileIo {
  bool Replace(const std::string&, const std::string&, platform::FileError& error) override {
    error = platform::FileError::AccessDenied;
    return false;
  }
  std::int64_t WriteAt(platform::NativeHandle handle, const void* data, std::size_t size,
                       std::int64_t offset, platform::FileError& error) override {
    if (!other) {
      other = std::make_unique<platform::NewFile>();
      WrittenAMinuteAgo(kept);
      platform::FileIo plain;
      platform::ScopedFileIo scoped(plain);
      keptThrough = other->Create(target) && Attributes(kept) != INVALID_FILE_ATTRIBUTES;
    }
    return platform::FileIo::WriteAt(handle, data, size, offset, error);
  }
  std::string target;
  std::string kept;
  std::unique_ptr<platform::NewFile> other;
  bool keptThrough = false;
};

// The complete file kept after a refused rename stays a live writer's file for the cleaning of
// another save while its bytes are written in place, and its removal afterwards leaves that
// save's file alone.
TEST(WindowsFiles, TheFileKeptAfterARefusedRenameOutlivesTheCleaningOfAnotherSave) {
  TempDir dir;
  RefusedWhileAnotherSaveBegins io;
  io.target = dir.WriteFile("t.torrent", "old");
  {
    platform::ScopedFileIo scoped(io);
    platform::NewFile replacement;
    ASSERT_TRUE(replacement.Create(io.target));
    io.kept = replacement.temporaryPath();
    ASSERT_TRUE(replacement.file().Write("new", 3));
    EXPECT_TRUE(replacement.Commit());
  }
  EXPECT_TRUE(io.keptThrough);
  EXPECT_EQ(ReadFile(io.target), "new");
  ASSERT_NE(io.other, nullptr);
  ASSERT_TRUE(io.other->file().Write("other", 5));
  EXPECT_TRUE(io.other->Commit());
  EXPECT_EQ(ReadFile(io.target), "other");
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"t.torrent"});
}

TEST(WindowsFiles, ASaveRemovesOnlyAbandonedTemporaryFilesOfItsOwn) {
  TempDir dir;
  const std::string path = dir.WriteFile("t.torrent", kTorrent);
  const std::string marked = ".t.torrent.~seedcraft-tmp~";
  const std::string abandoned = dir.WriteFile(marked + "ab12cd34", "abandoned");
  const std::string recent = dir.WriteFile(marked + "recent01", "closed a moment ago");
  WrittenAMinuteAgo(abandoned);
  const std::set<std::string> kept = {
      "t.torrent",           ".t.torrent.backup01", ".t.torrent.20261225",
      ".t.torrent.ab12cd34", marked + "hardln01",   "hardlinked",
      marked + "writing1",   marked + "folder01",   marked + "recent01"};
  dir.WriteFile(".t.torrent.backup01", "user's");
  dir.WriteFile(".t.torrent.20261225", "user's");
  dir.WriteFile(".t.torrent.ab12cd34", "user's");
  dir.WriteFile("hardlinked", "user's");
  ASSERT_TRUE(CreateHardLinkW(SystemPath(dir.Path(marked + "hardln01")).c_str(),
                              SystemPath(dir.Path("hardlinked")).c_str(), nullptr));
  dir.MakeFolder(marked + "folder01");
  const std::string live = dir.WriteFile(marked + "writing1", "a live writer's");
  const UniqueHandle writer = HeldOpen(live, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE);
  ASSERT_TRUE(writer);

  TorrentInfo record = Loaded(path);
  record.comment = "new";
  ASSERT_TRUE(WriteTorrent(path, record));
  EXPECT_EQ(Listing(dir.Path()), kept);
  EXPECT_EQ(ReadFile(dir.Path(".t.torrent.backup01")), "user's");
}

FILETIME LastWritten(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  EXPECT_TRUE(GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data));
  return data.ftLastWriteTime;
}

// A save written in place that is dropped before its commit wrote leaves the target untouched,
// its time included; a file it made for the write goes again.
TEST(WindowsFiles, ADroppedInPlaceSaveLeavesTheTargetUntouched) {
  TempDir dir;
  const std::string path = dir.WriteFile("t.torrent", kTorrent);
  const FILETIME before = LastWritten(path);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  platform::FileReplacement replacement;
  ASSERT_TRUE(replacement.CreateInPlace(path));
  replacement.Discard();
  EXPECT_EQ(ReadFile(path), kTorrent);
  const FILETIME after = LastWritten(path);
  EXPECT_EQ(CompareFileTime(&before, &after), 0);

  const std::string fresh = dir.Path("fresh.torrent");
  ASSERT_TRUE(replacement.CreateInPlace(fresh));
  replacement.Discard();
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"t.torrent"});
}

// What a replace keeps of the old file's security: nothing on a volume that keeps none (FAT,
// exFAT, where the old file's security cannot be read or names no owner), so that such a file is
// replaced like any other; elsewhere the access list of a file whose owner the new file already
// has. Any other file is written in place.
TEST(WindowsFiles, AReplaceKeepsWhatSecurityTheVolumeKeeps) {
  using platform::SecurityToKeep;
  constexpr DWORD kNtfs = FILE_PERSISTENT_ACLS | FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK;
  constexpr DWORD kFat = FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK;
  struct Case {
    const char* what;
    platform::FoundSecurity found;
    SecurityToKeep kept;
  };
  const Case cases[] = {
      {"FAT, no security to read", {true, kFat, false, false, false}, SecurityToKeep::Nothing},
      {"exFAT, no owner", {true, kFat, true, false, false}, SecurityToKeep::Nothing},
      {"NTFS, the user's own file", {true, kNtfs, true, true, true}, SecurityToKeep::AccessList},
      {"NTFS, another owner's file", {true, kNtfs, true, true, false}, SecurityToKeep::Unkeepable},
      {"NTFS, no owner", {true, kNtfs, true, false, false}, SecurityToKeep::Unkeepable},
      {"NTFS, unreadable", {true, kNtfs, false, false, false}, SecurityToKeep::Unkeepable},
      {"a silent volume, the user's own file",
       {false, 0, true, true, true},
       SecurityToKeep::AccessList},
      {"a silent volume, unreadable", {false, 0, false, false, false}, SecurityToKeep::Unkeepable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::SecurityToKeepFor(c.found), c.kept) << c.what;
  }
}

// A creation's unfinished file beside its output is a live writer's: saves of the same path
// meanwhile leave it alone, and the creation still takes its place at the end.
TEST(WindowsFiles, ACreationsUnfinishedFileOutlivesTheSavesBesideIt) {
  TempDir dir;
  const std::string path = dir.WriteFile("t.torrent", kTorrent);
  platform::NewFile creation;
  ASSERT_TRUE(creation.Create(path));
  ASSERT_TRUE(creation.file().Write(kTorrent.data(), kTorrent.size()));
  TorrentInfo record = Loaded(path);
  for (int save = 0; save < 20; ++save) {
    record.comment = "save " + std::to_string(save);
    ASSERT_TRUE(WriteTorrent(path, record)) << save;
  }
  EXPECT_EQ(Listing(dir.Path()).size(), 2u);
  ASSERT_TRUE(creation.Commit());
  EXPECT_EQ(ReadFile(path), kTorrent);
  EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"t.torrent"});
}

// Names that an earlier version's backups had are the user's like any other: a save to a missing
// target neither takes one for the old file nor leaves one changed, whether it succeeds or not.
TEST(WindowsFiles, FilesNamedLikeOldBackupsSurviveASaveToAMissingTarget) {
  for (const bool committed : {true, false}) {
    SCOPED_TRACE(committed ? "committed" : "discarded");
    TempDir dir;
    const std::set<std::string> backups = {".t.torrent.20261225.old", ".t.torrent.ab12cd34.old"};
    for (const std::string& name : backups) {
      dir.WriteFile(name, "user's " + name);
    }
    const std::string path = dir.Path("t.torrent");
    platform::NewFile replacement;
    ASSERT_TRUE(replacement.Create(path));
    ASSERT_TRUE(replacement.file().Write(kTorrent.data(), kTorrent.size()));
    std::set<std::string> kept = backups;
    if (committed) {
      ASSERT_TRUE(replacement.Commit());
      EXPECT_EQ(ReadFile(path), kTorrent);
      kept.insert("t.torrent");
    } else {
      replacement.Discard();
    }
    EXPECT_EQ(Listing(dir.Path()), kept);
    for (const std::string& name : backups) {
      EXPECT_EQ(ReadFile(dir.Path(name)), "user's " + name);
    }
  }
}

std::wstring ProgramPath(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return platform::WideFromUtf8(path);
}

// Saves by another process, killed at random moments: every kill leaves a whole file at the
// target, and what the kills left beside it is gone after the next save.
TEST(WindowsFiles, SavesKilledAtRandomAlwaysLeaveALoadableFile) {
  TempDir dir;
  TorrentInfo record = Loaded(dir.WriteFile("seed.torrent", kTorrent));
  record.info.pieceLength = 16384;
  record.info.files.front().length = std::int64_t{16384} * 50000;
  record.info.pieces.resize(50000);  // about 1 MB
  const std::string path = dir.Path("t.torrent");
  ASSERT_TRUE(WriteTorrent(path, record));
  const std::string bytes = ReadFile(path);
  std::wstring commandLine = L"\"" + ProgramPath(SEEDCRAFT_TORRENT_DUMP) + L"\" \"" +
                             platform::WideFromUtf8(path) + L"\" --write \"" +
                             platform::WideFromUtf8(path) + L"\"";

  // What the program prints goes nowhere.
  SECURITY_ATTRIBUTES inherited{.nLength = sizeof(SECURITY_ATTRIBUTES),
                                .lpSecurityDescriptor = nullptr,
                                .bInheritHandle = TRUE};
  const UniqueHandle nowhere(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                         OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(nowhere);
  const auto start = [&] {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nowhere.get();
    startup.hStdOutput = nowhere.get();
    startup.hStdError = nowhere.get();
    PROCESS_INFORMATION process{};
    // Under Wine a start right after a kill is now and then refused while the killed process is
    // still going away.
    DWORD refused = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
      std::wstring line = commandLine;
      if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                         nullptr, &startup, &process)) {
        refused = 0;
        break;
      }
      refused = GetLastError();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(refused, 0u);
    CloseHandle(process.hThread);
    return UniqueHandle(process.hProcess);
  };
  // How long one whole save takes, start included, sets the range of the kills.
  const auto before = std::chrono::steady_clock::now();
  {
    const UniqueHandle whole = start();
    ASSERT_EQ(WaitForSingleObject(whole.get(), 60000), WAIT_OBJECT_0);
  }
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - before);

  std::mt19937 random(20261225);
  std::uniform_int_distribution<std::int64_t> delay(0, span.count() * 3 / 2);
  // The bound in time only keeps a slow machine's run short; every kill counts.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int kills = 0;
  for (; kills < 300 && std::chrono::steady_clock::now() < giveUp; ++kills) {
    const UniqueHandle save = start();
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    TerminateProcess(save.get(), 9);
    ASSERT_EQ(WaitForSingleObject(save.get(), 60000), WAIT_OBJECT_0);
    ASSERT_EQ(ReadFile(path), bytes) << "kill " << kills;
  }
  RecordProperty("kills", kills);
  RecordProperty("save_microseconds", static_cast<int>(span.count()));
  EXPECT_GE(kills, 50);
  // What the last kills left is taken only once it is more than a moment old.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  ASSERT_TRUE(WriteTorrent(path, record));
  EXPECT_EQ(Listing(dir.Path()), (std::set<std::string>{"seed.torrent", "t.torrent"}));
}

}  // namespace
}  // namespace seedcraft
