// What only Windows has: file attributes, sharing modes held by other programs, and the
// 260-character path limit, met by the file layer through the core's own operations.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/platform/files.h"
#include "core/platform/windows/unique_handle.h"
#include "core/platform/windows/wide_text.h"
#include "core/torrent_info.h"
#include "core/torrent_loader.h"
#include "core/torrent_writer.h"
#include "core/utf8_path.h"
#include "creator/creation_job.h"
#include "tests/support/temp_dir.h"

namespace seedcraft {
namespace {

using platform::SystemPath;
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

}  // namespace
}  // namespace seedcraft
