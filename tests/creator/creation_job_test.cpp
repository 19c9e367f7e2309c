#include "creator/creation_job.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/buffered_output.h"
#include "core/platform/files.h"
#include "core/platform/path.h"
#include "core/platform/temporary_file.h"
#include "core/sha1.h"
#include "core/torrent_info.h"
#include "core/torrent_loader.h"
#include "core/utf8_path.h"
#include "tests/support/temp_dir.h"

namespace seedcraft {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kDate = 1316510044;
constexpr char kCollecting[] = "Сбор информации о файлах.";

// Bencode of the expected files, spelled out independently of the writer.
std::string S(std::string_view text) {
  return std::to_string(text.size()) + ":" + std::string(text);
}
std::string I(std::int64_t value) { return "i" + std::to_string(value) + "e"; }

// The "pieces" value for `stream` cut into pieces of `pieceLength` bytes.
std::string Pieces(const std::string& stream, std::size_t pieceLength) {
  std::string raw;
  for (std::size_t at = 0; at < stream.size(); at += pieceLength) {
    const Sha1Digest digest = Sha1(stream.data() + at, std::min(pieceLength, stream.size() - at));
    raw.append(reinterpret_cast<const char*>(digest.data()), digest.size());
  }
  return S(raw);
}

std::string Header(const std::string& trackers = std::string()) {
  return "d" + trackers + S("created by") + S("Seedcraft 2.0") + S("creation date") + I(kDate) +
         S("encoding") + S("UTF-8") + S("info") + "d";
}

std::string Patterned(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>((i * 131 + seed * 7 + i / 251) & 0xFF);
  }
  return bytes;
}

struct ProgressCall {
  std::string text;
  float percent;
  bool operator==(const ProgressCall&) const = default;
};

// One job as the creator window fills it, with the progress calls recorded and hooks on the
// progress calls and on the clock (which the job asks right after the header's keys).
struct JobRun {
  CreationJob job;
  std::vector<ProgressCall> calls;
  std::function<void(const std::string&, float)> onProgress;
  std::function<void()> onClock;
  std::int64_t clockValue = kDate;

  JobRun(const std::string& content, const std::string& torrent, bool isFolder) {
    ResetCreationJob(job);
    job.contentPath = content;
    job.torrentPath = torrent;
    job.isFolder = isFolder ? 1 : 0;
    job.createdBy = "Seedcraft 2.0";
    job.progress = [this](const std::string& text, float percent) {
      calls.push_back({text, percent});
      if (onProgress) {
        onProgress(text, percent);
      }
    };
  }

  bool Run() {
    return RunCreationJob(job, [this] {
      if (onClock) {
        onClock();
      }
      return clockValue;
    });
  }
};

TEST(CreationJob, WritesTheSingleFileExampleByteForByte) {
  testing::TempDir dir;
  const std::string content = dir.WriteFile("a.txt", "hello");
  JobRun run(content, dir.Path("a.torrent"), false);
  run.job.abortFlag = 1;  // left from an earlier abort: the job starts by clearing it
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(run.job.done, 1);
  EXPECT_EQ(run.job.error, 0);
  EXPECT_EQ(run.job.errorFile, "");
  EXPECT_EQ(testing::ReadFile(dir.Path("a.torrent")),
            "d10:created by13:Seedcraft 2.013:creation datei1316510044e8:encoding5:UTF-8"
            "4:infod6:lengthi5e4:name5:a.txt12:piece lengthi65536e6:pieces" +
                Pieces("hello", 65536) + "ee");
  const std::vector<ProgressCall> expected = {
      {"", 0.0f}, {"", 0.0f}, {content, 100.0f / (5.0f / 65536.0f)}, {"", 100.0f}};
  EXPECT_EQ(run.calls, expected);
}

TEST(CreationJob, WritesAFolderInScanOrderWithPiecesAcrossFiles) {
  testing::TempDir dir;
  const std::string a = "abc";
  const std::string b = Patterned(70000, 1);
  dir.WriteFile("Movie/a.txt", a);
  dir.WriteFile("Movie/sub/b.bin", b);
  dir.WriteFile("Movie/sub/z", "");
  dir.WriteFile("Movie/\u041f\u0430\u043f\u043a\u0430/\u0444.txt", "ff");  // Папка/ф.txt
  const std::string trackers = S("announce") + S("udp://one") + S("announce-list") + "ll" +
                               S("udp://one") + S("http://two/a") + "ee" + S("comment") +
                               S("\u0442\u0435\u0441\u0442");
  const std::string expected =
      "d" + trackers + Header().substr(1) + S("files") + "l" + "d" + S("length") + I(2) +
      S("path") + "l" + S("\u041f\u0430\u043f\u043a\u0430") + S("\u0444.txt") + "ee" + "d" +
      S("length") + I(0) + S("path") + "l" + S("sub") + S("z") + "ee" + "d" + S("length") +
      I(70000) + S("path") + "l" + S("sub") + S("b.bin") + "ee" + "d" + S("length") + I(3) +
      S("path") + "l" + S("a.txt") + "ee" + "e" + S("name") + S("Movie") + S("piece length") +
      I(16384) + S("pieces") + Pieces("ff" + b + a, 16384) + S("private") + I(1) + "ee";
  for (const std::string& suffix : {std::string(), std::string(1, platform::kPathSeparator)}) {
    JobRun run(dir.Path("Movie") + suffix, dir.Path("out.torrent"), true);
    run.job.announceList = {"udp://one", "http://two/a"};
    run.job.comment = "\u0442\u0435\u0441\u0442";
    run.job.pieceLength = 16384;
    run.job.isPrivate = 1;
    ASSERT_TRUE(run.Run()) << suffix << " error " << int{run.job.error};
    EXPECT_EQ(testing::ReadFile(dir.Path("out.torrent")), expected) << suffix;
    ASSERT_GE(run.calls.size(), 3u);
    EXPECT_EQ(run.calls[1], (ProgressCall{kCollecting, 0.0f}));
  }
}

TEST(CreationJob, WritesTrackersCommentAndPublisherOnlyWhenGiven) {
  struct Case {
    std::vector<std::string> trackers = {};
    std::string comment = {};
    std::string publisher = {};
    std::string publisherUrl = {};
    std::string head;  // what comes before "created by"
    std::string tail;  // what comes after the info dictionary
  };
  const Case cases[] = {
      {.head = "d", .tail = "e"},
      {.trackers = {"http://t/"}, .head = "d8:announce9:http://t/", .tail = "e"},
      // An empty tracker text is left out rather than leaving "announce" without a value.
      {.trackers = {"", "http://t/", ""}, .head = "d8:announce9:http://t/", .tail = "e"},
      {.trackers = {"a", "b", "a"},
       .comment = "c",
       .publisher = "p",
       .publisherUrl = "u",
       .head = "d8:announce1:a13:announce-listll1:a1:b1:aee7:comment1:c",
       .tail = "9:publisher1:p13:publisher-url1:ue"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    JobRun run(dir.WriteFile("x", "1"), dir.Path("x.torrent"), false);
    run.job.announceList = c.trackers;
    run.job.comment = c.comment;
    run.job.publisher = c.publisher;
    run.job.publisherUrl = c.publisherUrl;
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(testing::ReadFile(dir.Path("x.torrent")),
              c.head + Header().substr(1) + S("length") + I(1) + S("name") + S("x") +
                  S("piece length") + I(65536) + S("pieces") + Pieces("1", 65536) + "e" + c.tail);
  }
}

TEST(CreationJob, ChoosesThePieceLengthBelow16KiBAndKeepsItFromThere) {
  struct Case {
    std::int32_t requested;
    std::int32_t used;
  };
  const Case cases[] = {
      {.requested = 0, .used = 65536},     {.requested = -5, .used = 65536},
      {.requested = 16383, .used = 65536}, {.requested = 16384, .used = 16384},
      {.requested = 32768, .used = 32768}, {.requested = 8388608, .used = 8388608},
  };
  testing::TempDir dir;
  const std::string bytes = Patterned(40000, 2);
  const std::string content = dir.WriteFile("f", bytes);
  for (const Case& c : cases) {
    JobRun run(content, dir.Path("f.torrent"), false);
    run.job.pieceLength = c.requested;
    ASSERT_TRUE(run.Run());
    const std::string written = testing::ReadFile(dir.Path("f.torrent"));
    EXPECT_NE(written.find(S("piece length") + I(c.used) + S("pieces") + Pieces(bytes, c.used)),
              std::string::npos)
        << c.requested;
  }
}

TEST(CreationJob, KeepsTheCreationDateInASigned32BitField) {
  struct Case {
    std::int64_t seconds;
    const char* written;
  };
  const Case cases[] = {
      {.seconds = 0, .written = "13:creation datei0e"},
      {.seconds = 2147483647, .written = "13:creation datei2147483647e"},
      {.seconds = 2147483648, .written = "13:creation datei-2147483648e"},
      {.seconds = 4294967296 + 5, .written = "13:creation datei5e"},
  };
  testing::TempDir dir;
  const std::string content = dir.WriteFile("f", "x");
  for (const Case& c : cases) {
    JobRun run(content, dir.Path("f.torrent"), false);
    run.clockValue = c.seconds;
    ASSERT_TRUE(run.Run());
    EXPECT_NE(testing::ReadFile(dir.Path("f.torrent")).find(c.written), std::string::npos)
        << c.seconds;
  }
}

TEST(CreationJob, DatesTheTorrentWithTheCurrentUtcTime) {
  testing::TempDir dir;
  CreationJob job;
  ResetCreationJob(job);
  job.contentPath = dir.WriteFile("f", "x");
  job.torrentPath = dir.Path("f.torrent");
  const std::int64_t before = std::time(nullptr);
  ASSERT_TRUE(RunCreationJob(job));
  const std::int64_t after = std::time(nullptr);
  const std::string written = testing::ReadFile(job.torrentPath);
  const std::size_t at = written.find("13:creation datei");
  ASSERT_NE(at, std::string::npos);
  const std::int64_t date = std::stoll(written.substr(at + 17));
  EXPECT_GE(date, before);
  EXPECT_LE(date, after);
}

TEST(CreationJob, HashesABareFileNameFromTheCurrentFolder) {
  testing::TempDir dir;
  dir.WriteFile("bare.txt", "hello");
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  JobRun run("bare.txt", "bare.torrent", false);
  const bool done = run.Run();
  fs::current_path(previous);
  ASSERT_TRUE(done);
  EXPECT_NE(testing::ReadFile(dir.Path("bare.torrent"))
                .find(S("name") + S("bare.txt") + S("piece length") + I(65536) + S("pieces") +
                      Pieces("hello", 65536)),
            std::string::npos);
}

// Every file below the folder with its bytes, links and folders left out.
std::map<std::string, std::string> Snapshot(const testing::TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    if (fs::is_regular_file(entry.symlink_status())) {
      files[Utf8FromPath(fs::relative(entry.path(), dir.path()))] =
          testing::ReadFile(Utf8FromPath(entry.path()));
    }
  }
  return files;
}

// A torrent of one file named `name` that loads.
std::string SmallTorrent(std::string_view name) {
  return "d" + S("info") + "d" + S("length") + I(1) + S("name") + S(name) + S("piece length") +
         I(16384) + S("pieces") + S(std::string(20, 'p')) + "ee";
}

// A content tree and an existing output file "old.torrent" for the failure cases.
void MakeFailureFixture(const testing::TempDir& dir) {
  dir.WriteFile("file.bin", "12345");
  dir.WriteFile("empty.bin", "");
  dir.WriteFile("folder/a.txt", "abc");
  dir.WriteFile("folder/sub/b.txt", "world");
  dir.WriteFile("folder/old.torrent", SmallTorrent("inside"));
  dir.MakeFolder("emptyfolder/sub");
  dir.WriteFile("zeros/z1", "");
  dir.WriteFile("zeros/sub/z2", "");
  dir.WriteFile("old.torrent", SmallTorrent("old"));
  fs::create_hard_link(PathFromUtf8(dir.Path("file.bin")), PathFromUtf8(dir.Path("hard-link.bin")));
  fs::create_hard_link(PathFromUtf8(dir.Path("folder/sub/b.txt")),
                       PathFromUtf8(dir.Path("content-hard-link")));
  dir.WriteFile("twins/a.txt", "abc");
  dir.WriteFile("twins/old.torrent", SmallTorrent("twin"));
  fs::create_hard_link(PathFromUtf8(dir.Path("twins/old.torrent")),
                       PathFromUtf8(dir.Path("twins/copy.torrent")));
  dir.WriteFile("linking/f", "f");
  dir.WriteFile("reaching/f", "f");
#ifndef _WIN32
  fs::create_symlink(dir.Path("file.bin"), dir.Path("file-link"));
  fs::create_symlink(dir.Path("folder/new.torrent"), dir.Path("dangling-into-folder"));
  fs::create_directory_symlink(dir.Path("folder"), dir.Path("folder-link"));
  fs::create_symlink(dir.Path("old.torrent"), dir.Path("linking/output-link"));
  fs::create_directory_symlink(dir.Path(), dir.Path("reaching/output-folder"));
#endif
}

#ifdef _WIN32
// Whether a case of the failure table goes through one of the fixture's symbolic links, which
// Windows does not have here.
bool ThroughSymbolicLink(std::string_view content, std::string_view torrent) {
  for (const std::string_view link :
       {"file-link", "folder-link", "dangling-into-folder", "linking", "reaching"}) {
    if (content.find(link) != std::string_view::npos ||
        torrent.find(link) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}
#endif

// Whether the job got to hashing: the hasher reports each file by its path.
bool HashingStarted(const JobRun& run) {
  return std::any_of(run.calls.begin(), run.calls.end(), [](const ProgressCall& call) {
    return call.text.find(platform::kPathSeparator) != std::string::npos;
  });
}

// Every failure keeps all files as they were: the output path's old file, the content, and no
// unfinished output left beside them.
TEST(CreationJob, ReportsEachFailureWithItsFileAndKeepsEveryFile) {
  enum class Concerns { Nothing, Content, Torrent };
  struct Case {
    const char* what;
    bool isFolder;
    const char* content;  // "@" stands for the test's folder
    const char* torrent;
    CreateError error;
    Concerns errorFile;
  };
  const Case cases[] = {
      {"no such folder", true, "@missing", "@old.torrent", CreateError::FolderNotFound,
       Concerns::Content},
      {"a file as folder", true, "@file.bin", "@old.torrent", CreateError::FolderNotFound,
       Concerns::Content},
      {"no such file", false, "@missing", "@old.torrent", CreateError::FileNotFound,
       Concerns::Content},
      {"a folder as file", false, "@folder", "@old.torrent", CreateError::FileNotFound,
       Concerns::Content},
      {"an empty file", false, "@empty.bin", "@old.torrent", CreateError::FileNotFound,
       Concerns::Content},
#ifdef _WIN32
      {"a drive's root folder", true, "C:\\", "@old.torrent", CreateError::BadContentPath,
       Concerns::Content},
      {"a drive named alone", true, "C:", "@old.torrent", CreateError::BadContentPath,
       Concerns::Content},
#else
      {"the root folder", true, "/", "@old.torrent", CreateError::BadContentPath,
       Concerns::Content},
#endif
      {"a bare folder name", true, ".", "@old.torrent", CreateError::BadContentPath,
       Concerns::Content},
      {"two separators at the end", true, "@folder//", "@old.torrent", CreateError::BadContentPath,
       Concerns::Content},
      {"a folder named ..", true, "@folder/..", "@old.torrent", CreateError::BadContentPath,
       Concerns::Content},
      {"an empty folder", true, "@emptyfolder", "@old.torrent", CreateError::ContentEmpty,
       Concerns::Nothing},
      {"only empty files", true, "@zeros/", "@old.torrent", CreateError::ContentEmpty,
       Concerns::Nothing},
      {"an output folder that does not exist", false, "@file.bin", "@nowhere/x.torrent",
       CreateError::CreateFailed, Concerns::Torrent},
      {"a folder as output", false, "@file.bin", "@folder", CreateError::CreateFailed,
       Concerns::Torrent},
      {"a device as output", false, "@file.bin", "/dev/null", CreateError::CreateFailed,
       Concerns::Torrent},
      {"the content file as output", false, "@file.bin", "@file.bin", CreateError::CreateFailed,
       Concerns::Torrent},
      {"a hard link to the content file", false, "@file.bin", "@hard-link.bin",
       CreateError::CreateFailed, Concerns::Torrent},
      {"a link to the content file", false, "@file.bin", "@file-link", CreateError::CreateFailed,
       Concerns::Torrent},
      {"the content reached through a link", false, "@file-link", "@file.bin",
       CreateError::CreateFailed, Concerns::Torrent},
      // The user's data chosen as the output by mistake: only an earlier torrent is replaced.
      {"a data file inside the content folder", true, "@folder", "@folder/sub/b.txt",
       CreateError::CreateFailed, Concerns::Torrent},
      // Another name of the output's file in the content would keep the old bytes, or take the
      // new ones where the file is written in place to keep its names.
      {"a hard link to a file of the content folder", true, "@folder", "@content-hard-link",
       CreateError::CreateFailed, Concerns::Torrent},
      {"a torrent inside with a second name inside", true, "@twins", "@twins/old.torrent",
       CreateError::CreateFailed, Concerns::Torrent},
  };
  for (const Case& c : cases) {
#ifdef _WIN32
    if (ThroughSymbolicLink(c.content, c.torrent)) {
      continue;
    }
#endif
    testing::TempDir dir;
    MakeFailureFixture(dir);
    const auto resolve = [&dir](const std::string& text) {
      return text.starts_with('@') ? dir.Path(text.substr(1)) : text;
    };
    const auto expected = Snapshot(dir);
    JobRun run(resolve(c.content), resolve(c.torrent), c.isFolder);
    EXPECT_FALSE(run.Run()) << c.what;
    EXPECT_EQ(run.job.done, 0) << c.what;
    EXPECT_EQ(run.job.error, Code(c.error)) << c.what;
    const std::string errorFile = c.errorFile == Concerns::Content   ? resolve(c.content)
                                  : c.errorFile == Concerns::Torrent ? resolve(c.torrent)
                                                                     : std::string();
    EXPECT_EQ(run.job.errorFile, errorFile) << c.what;
    EXPECT_FALSE(HashingStarted(run)) << c.what;
    EXPECT_EQ(Snapshot(dir), expected) << c.what;
  }
}

TEST(CreationJob, FailsWhenTheContentChangesUnderIt) {
  struct Case {
    const char* what;
    bool isFolder;
    std::function<void(const testing::TempDir&)> change;
    bool atClock;  // between the first check and the second measure; otherwise as hashing starts
    CreateError error;
  };
  const Case cases[] = {
      {"a file emptied before it is measured again", false,
       [](const testing::TempDir& dir) { dir.WriteFile("c/a", ""); }, true, CreateError::FileEmpty},
      {"a file removed before it is measured again", false,
       [](const testing::TempDir& dir) { fs::remove(dir.Path("c/a")); }, true,
       CreateError::FileEmpty},
      {"a file that shrinks before hashing", false,
       [](const testing::TempDir& dir) { dir.WriteFile("c/a", "x"); }, false,
       CreateError::HashingFailed},
      {"a file that grows before hashing", true,
       [](const testing::TempDir& dir) { dir.WriteFile("c/a", "xxxxxxxx"); }, false,
       CreateError::HashingFailed},
      {"a file that vanishes before hashing", true,
       [](const testing::TempDir& dir) { fs::remove(dir.Path("c/b/c")); }, false,
       CreateError::HashingFailed},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    dir.WriteFile("c/a", "aaaa");
    dir.WriteFile("c/b/c", "cc");
    JobRun run(c.isFolder ? dir.Path("c") : dir.Path("c/a"), dir.Path("out.torrent"), c.isFolder);
    int emptyCalls = 0;
    if (c.atClock) {
      run.onClock = [&] { c.change(dir); };
    } else {
      // The hasher's first call, ("", 0), comes after the file list is written.
      run.onProgress = [&](const std::string& text, float) {
        if (text.empty() && ++emptyCalls == 2) {
          c.change(dir);
        }
      };
    }
    EXPECT_FALSE(run.Run()) << c.what;
    EXPECT_EQ(run.job.error, Code(c.error)) << c.what;
    EXPECT_EQ(run.job.errorFile, "") << c.what;
    EXPECT_FALSE(fs::exists(dir.Path("out.torrent"))) << c.what;
  }
}

// Calls a hook before each write to a file and around the rename that puts a file in place;
// fails writes, syncs, closes or renames on request.
class HookedFileIo : public platform::FileIo {
 public:
  std::function<void()> beforeWrite;
  std::function<void()> beforeRename;
  std::function<void()> afterRename;
  std::int64_t failWritesAfter = -1;  // bytes accepted before writes fail with ENOSPC
  bool failSync = false;
  bool failClose = false;
  bool failRename = false;
  // Where unnamed files are unsupported (Windows, some file systems) the unfinished output has a
  // name beside the target, which the window's discard must find.
  bool namedTemporaries = false;

  bool CreateUnnamed(const std::string& folder, platform::NewFileAccess access,
                     platform::NativeHandle& handle, platform::FileError& error) override {
    if (namedTemporaries) {
      error = platform::FileError::Unsupported;
      return false;
    }
    return FileIo::CreateUnnamed(folder, access, handle, error);
  }

  std::int64_t Write(platform::NativeHandle handle, const void* data, std::size_t size,
                     platform::FileError& error) override {
    written_.insert(handle);
    if (beforeWrite) {
      beforeWrite();
    }
    if (failWritesAfter >= 0) {
      const std::int64_t room = failWritesAfter - accepted_;
      if (room <= 0) {
        error = platform::FileError::NoSpace;
        return -1;
      }
      size = std::min<std::size_t>(size, static_cast<std::size_t>(room));
    }
    const std::int64_t put = FileIo::Write(handle, data, size, error);
    accepted_ += put > 0 ? put : 0;
    return put;
  }

  bool Sync(platform::NativeHandle handle, platform::FileError& error) override {
    if (failSync) {
      error = platform::FileError::Failed;
      return false;
    }
    return FileIo::Sync(handle, error);
  }

  bool Close(platform::NativeHandle handle, platform::FileError& error) override {
    const bool closed = FileIo::Close(handle, error);
    return closed && !(failClose && written_.contains(handle));
  }

  bool Replace(const std::string& from, const std::string& to,
               platform::FileError& error) override {
    if (beforeRename) {
      beforeRename();
    }
    if (failRename) {
      error = platform::FileError::Failed;
      return false;
    }
    const bool renamed = FileIo::Replace(from, to, error);
    if (afterRename) {
      afterRename();
    }
    return renamed;
  }

 private:
  std::set<platform::NativeHandle> written_;
  std::int64_t accepted_ = 0;
};

// The files a torrent lists, each as its path below the top folder joined with "/".
std::vector<std::string> ListedFiles(const TorrentInfo& record) {
  std::vector<std::string> files;
  for (const TorrentFile& file : record.info.files) {
    std::string path;
    for (const std::string& component : file.path) {
      path += (path.empty() ? "" : "/") + component;
    }
    files.push_back(path);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A torrent cannot hold itself: saved in the folder it describes, by whatever path or link, it
// leaves out the earlier torrent it replaces and its own unfinished file, and describes
// everything else exactly as a torrent of a folder without them would (its info hash included).
// Every other file keeps its bytes.
TEST(CreationJob, LeavesAnOutputInsideTheContentFolderOutOfTheTorrent) {
  struct Case {
    const char* what;
    const char* content;
    const char* torrent;
    std::vector<std::string> listed;   // below the content folder, sorted
    std::vector<std::string> written;  // files that may change: the output, by each name
  };
  const Case cases[] = {
      {"an existing file inside",
       "folder",
       "folder/old.torrent",
       {"a.txt", "sub/b.txt"},
       {"folder/old.torrent"}},
      {"a new file inside",
       "folder/",
       "folder/../folder/sub/new.torrent",
       {"a.txt", "old.torrent", "sub/b.txt"},
       {"folder/sub/new.torrent"}},
      {"a new file inside through a link",
       "folder",
       "folder-link/new.torrent",
       {"a.txt", "old.torrent", "sub/b.txt"},
       {"folder/new.torrent"}},
      // The file layer may put the file in the link's place instead of following it.
      {"a dangling link into the content folder",
       "folder",
       "dangling-into-folder",
       {"a.txt", "old.torrent", "sub/b.txt"},
       {"folder/new.torrent", "dangling-into-folder"}},
      {"a link in the content folder to the output",
       "linking",
       "old.torrent",
       {"f"},
       {"old.torrent"}},
  };
  for (const bool namedTemporaries : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (namedTemporaries ? ", named temporary" : ""));
#ifdef _WIN32
      if (ThroughSymbolicLink(c.content, c.torrent)) {
        continue;
      }
#endif
      testing::TempDir dir;
      MakeFailureFixture(dir);
      auto before = Snapshot(dir);
      HookedFileIo io;
      io.namedTemporaries = namedTemporaries;
      JobRun run(dir.Path(c.content), dir.Path(c.torrent), true);
      run.job.pieceLength = 16384;
      {
        platform::ScopedFileIo scoped(io);
        ASSERT_TRUE(run.Run()) << int{run.job.error};
      }
      TorrentInfo made;
      ASSERT_TRUE(LoadTorrent(dir.Path(c.torrent), made));
      EXPECT_EQ(ListedFiles(made), c.listed);

      // The same content without the output, in a folder of the same name.
      testing::TempDir twinDir;
      const std::string name = made.info.name;
      for (const std::string& file : c.listed) {
        twinDir.WriteFile(name + "/" + file,
                          testing::ReadFile(dir.Path(std::string(c.content) + "/" + file)));
      }
      JobRun twin(twinDir.Path(name), twinDir.Path("twin.torrent"), true);
      twin.job.pieceLength = 16384;
      ASSERT_TRUE(twin.Run());
      TorrentInfo expected;
      ASSERT_TRUE(LoadTorrent(twinDir.Path("twin.torrent"), expected));
      EXPECT_EQ(made.infoHash, expected.infoHash);

      auto after = Snapshot(dir);
      for (const std::string& written : c.written) {
        before.erase(testing::NativePath(written));
        after.erase(testing::NativePath(written));
      }
      EXPECT_EQ(after, before);
    }
  }
}

#ifndef _WIN32
// Needs a symbolic link to a folder, which Windows does not have here.
// A content folder that reaches the output's folder through a link lists the unfinished output
// (when it has a name) under its own name, and leaves it out.
TEST(CreationJob, AContentFolderReachingTheOutputsFolderLeavesTheOutputOut) {
  for (const bool namedTemporaries : {false, true}) {
    testing::TempDir dir;
    MakeFailureFixture(dir);
    const auto before = Snapshot(dir);
    HookedFileIo io;
    io.namedTemporaries = namedTemporaries;
    JobRun run(dir.Path("reaching"), dir.Path("new.torrent"), true);
    {
      platform::ScopedFileIo scoped(io);
      ASSERT_TRUE(run.Run()) << namedTemporaries;
    }
    TorrentInfo made;
    ASSERT_TRUE(LoadTorrent(dir.Path("new.torrent"), made));
    const std::vector<std::string> listed = ListedFiles(made);
    EXPECT_TRUE(std::find(listed.begin(), listed.end(), "output-folder/old.torrent") !=
                listed.end());
    for (const std::string& file : listed) {
      const std::string last = file.substr(file.rfind('/') + 1);
      EXPECT_FALSE(last == "new.torrent" || platform::IsTemporaryNameOf(last, "new.torrent"))
          << file;
    }
    auto after = Snapshot(dir);
    after.erase("new.torrent");
    EXPECT_EQ(after, before);
  }
}
#endif

// A folder whose "files" list alone is larger than the output's 4096-byte buffer.
std::string MakeManyFiles(const testing::TempDir& dir, int count) {
  for (int i = 0; i < count; ++i) {
    dir.WriteFile("many/file-number-" + std::to_string(1000 + i) + ".txt", Patterned(20000, i));
  }
  return dir.Path("many");
}

// The names in one folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CreationJob, FailsAndKeepsTheOldOutputWhenTheNewOneCannotBeWritten) {
  struct Case {
    const char* what;
    bool manyFiles;
    std::int64_t failWritesAfter;
    bool failSync;
    bool failClose;
    bool failRename;
    bool hashes;  // whether hashing still starts
  };
  const Case cases[] = {
      {"a full disk at the last flush", false, 0, false, false, false, true},
      {"a full disk part way through the last flush", false, 100, false, false, false, true},
      {"a full disk while the file list is written", true, 4096, false, false, false, false},
      {"a failing sync", false, -1, true, false, false, true},
      {"a failing close", false, -1, false, true, false, true},
      {"a failing rename", false, -1, false, false, true, true},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const std::string content = c.manyFiles ? MakeManyFiles(dir, 200) : dir.WriteFile("f", "x");
    const std::string torrent = dir.WriteFile("out/out.torrent", "old");
    HookedFileIo io;
    io.failWritesAfter = c.failWritesAfter;
    io.failSync = c.failSync;
    io.failClose = c.failClose;
    io.failRename = c.failRename;
    JobRun run(content, torrent, c.manyFiles);
    {
      platform::ScopedFileIo scoped(io);
      EXPECT_FALSE(run.Run()) << c.what;
    }
    EXPECT_EQ(run.job.error, Code(CreateError::CreateFailed)) << c.what;
    EXPECT_EQ(run.job.errorFile, torrent) << c.what;
    EXPECT_EQ(FilesIn(dir.Path("out")), (std::vector<std::string>{"out.torrent"})) << c.what;
    EXPECT_EQ(testing::ReadFile(torrent), "old") << c.what;
    const bool hashed = std::any_of(run.calls.begin(), run.calls.end(), [](const auto& call) {
      return call.text.find(platform::kPathSeparator) != std::string::npos;
    });
    EXPECT_EQ(hashed, c.hashes) << c.what;
  }
}

// `size` zero bytes that take no room where the file system leaves holes (here every one does).
std::string MakeSparseFile(const testing::TempDir& dir, std::string_view relative,
                           std::int64_t size) {
  std::string path = dir.WriteFile(relative, "");
  fs::resize_file(PathFromUtf8(path), static_cast<std::uintmax_t>(size));
  return path;
}

#ifndef _WIN32
// Files with names of 200 characters, 15 folders of such names down, so that each takes over
// 3,000 bytes of the "files" list: a few thousand of them stand for the million files with short
// names that make a list as long.
std::string MakeLongNamedFiles(const testing::TempDir& dir, int count) {
  std::string folder = "long";
  for (int level = 0; level < 15; ++level) {
    folder += "/" + std::string(200, static_cast<char>('a' + level));
  }
  for (int i = 0; i < count; ++i) {
    const std::string number = std::to_string(100000 + i);
    dir.WriteFile(folder + "/" + number + std::string(200 - number.size(), 'x'), i == 0 ? "1" : "");
  }
  return dir.Path("long");
}
#endif

// A .torrent file that the editor would refuse for its size is not made: the job knows the size
// before it hashes anything, and the output path keeps what it held.
TEST(CreationJob, RefusesBeforeHashingATorrentTooLargeToLoad) {
  struct Case {
    const char* what;
    bool isFolder;
    std::function<std::string(const testing::TempDir&)> content;
    std::int32_t pieceLength;
    std::size_t commentSize = 0;
  };
  const Case cases[] = {
      // 1,376,256 pieces: 27,525,120 bytes of digests alone.
      {"21 GiB in pieces of 16 KiB", false,
       [](const testing::TempDir& dir) { return MakeSparseFile(dir, "big.img", 21LL << 30); },
       16384},
#ifndef _WIN32
      // Larger pieces cannot shorten the file list. Under Wine each of these long paths takes
      // milliseconds to make and to list (35 s in all), and the size rule is the same there.
      {"a file list longer than the limit, automatic pieces", true,
       [](const testing::TempDir& dir) { return MakeLongNamedFiles(dir, 6100); }, 0},
#endif
      {"a comment as long as the limit, automatic pieces", false,
       [](const testing::TempDir& dir) { return dir.WriteFile("one", "1"); }, 0,
       static_cast<std::size_t>(kTorrentFileSizeLimit)},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const std::string torrent = dir.WriteFile("out/out.torrent", "old");
    JobRun run(c.content(dir), torrent, c.isFolder);
    run.job.pieceLength = c.pieceLength;
    run.job.comment.assign(c.commentSize, 'c');
    EXPECT_FALSE(run.Run()) << c.what;
    EXPECT_EQ(run.job.error, Code(CreateError::TorrentTooLarge)) << c.what;
    EXPECT_EQ(run.job.errorFile, "") << c.what;
    EXPECT_FALSE(HashingStarted(run)) << c.what;
    EXPECT_EQ(FilesIn(dir.Path("out")), (std::vector<std::string>{"out.torrent"})) << c.what;
    EXPECT_EQ(testing::ReadFile(torrent), "old") << c.what;
  }
}

// The size is exact: the largest file that loads is made, one byte more is refused. A comment
// of eight-digit length moves the size byte by byte.
TEST(CreationJob, MakesTheLargestTorrentThatLoadsAndRefusesOneByteMore) {
  struct Case {
    const char* what;
    bool isFolder;
    std::function<std::string(const testing::TempDir&)> content;
    std::int32_t pieceLength;
    std::uint8_t isPrivate;
  };
  const Case cases[] = {
      {"a file, automatic pieces", false,
       [](const testing::TempDir& dir) { return dir.WriteFile("one", "1"); }, 0, 0},
      {"a private folder with trackers and a publisher", true,
       [](const testing::TempDir& dir) {
         dir.WriteFile("folder/a", Patterned(600000, 1));
         dir.WriteFile("folder/sub/b", Patterned(400001, 2));
         dir.WriteFile("folder/empty", "");
         return dir.Path("folder");
       },
       16384, 1},
      // Names of two-byte letters, counted as the bytes they are written in; no tracker.
      {"a folder of Cyrillic names", true,
       [](const testing::TempDir& dir) {
         // Папка/файл and Папка/д/б
         const std::string folder = "\u041f\u0430\u043f\u043a\u0430";
         dir.WriteFile(folder + "/\u0444\u0430\u0439\u043b", Patterned(20000, 3));
         dir.WriteFile(folder + "/\u0434/\u0431", Patterned(5, 4));
         return dir.Path(folder);
       },
       0, 0},
      // 601 digests: "pieces" has a five-digit length.
      {"a file of 601 pieces", false,
       [](const testing::TempDir& dir) { return MakeSparseFile(dir, "zeros", 600 * 16384 + 1); },
       16384, 0},
  };
  constexpr std::size_t kBaseComment = 10'000'000;
  for (const Case& c : cases) {
    testing::TempDir dir;
    const std::string content = c.content(dir);
    const std::string torrent = dir.Path("out/out.torrent");
    dir.MakeFolder("out");
    const auto run = [&](std::size_t commentSize) {
      JobRun job(content, torrent, c.isFolder);
      job.job.pieceLength = c.pieceLength;
      job.job.isPrivate = c.isPrivate;
      job.job.comment.assign(commentSize, 'c');
      if (c.isPrivate == 1) {
        job.job.announceList = {"udp://one", "http://two/a"};
        job.job.publisher = "p";
        job.job.publisherUrl = "http://p/";
      }
      const bool done = job.Run();
      EXPECT_EQ(job.job.error, done ? 0 : Code(CreateError::TorrentTooLarge)) << c.what;
      EXPECT_EQ(HashingStarted(job), done) << c.what;
      return done;
    };
    ASSERT_TRUE(run(kBaseComment)) << c.what;
    const auto baseSize = static_cast<std::int64_t>(fs::file_size(PathFromUtf8(torrent)));
    const std::size_t largest = kBaseComment + (kTorrentFileSizeLimit - 1 - baseSize);
    ASSERT_TRUE(run(largest)) << c.what;
    EXPECT_EQ(fs::file_size(PathFromUtf8(torrent)), kTorrentFileSizeLimit - 1) << c.what;
    TorrentInfo loaded;
    EXPECT_TRUE(LoadTorrent(torrent, loaded)) << c.what;
    const std::string made = testing::ReadFile(torrent);
    EXPECT_FALSE(run(largest + 1)) << c.what;
    EXPECT_EQ(FilesIn(dir.Path("out")), (std::vector<std::string>{"out.torrent"})) << c.what;
    EXPECT_TRUE(testing::ReadFile(torrent) == made) << c.what;
  }
}

// With automatic pieces, a file that would be too large with the size the ladder starts from
// takes the next larger size, whose "pieces" is half as long.
TEST(CreationJob, TakesLargerAutomaticPiecesUntilTheTorrentLoads) {
  testing::TempDir dir;
  // 1000 pieces of 64 KiB, the automatic size for it: 20,000 bytes of digests, 10,000 in
  // pieces of 128 KiB.
  const std::string content = MakeSparseFile(dir, "zeros", 1000 * 65536);
  const std::string torrent = dir.Path("zeros.torrent");
  const auto run = [&](std::int32_t pieceLength, std::size_t commentSize) {
    JobRun job(content, torrent, false);
    job.job.pieceLength = pieceLength;
    job.job.comment.assign(commentSize, 'c');
    return job.Run();
  };
  constexpr std::size_t kBaseComment = 10'000'000;
  ASSERT_TRUE(run(0, kBaseComment));
  TorrentInfo loaded;
  ASSERT_TRUE(LoadTorrent(torrent, loaded));
  ASSERT_EQ(loaded.info.pieceLength, 65536);
  const auto baseSize = static_cast<std::int64_t>(fs::file_size(PathFromUtf8(torrent)));
  const std::size_t over = kBaseComment + (kTorrentFileSizeLimit - baseSize) + 100;
  EXPECT_FALSE(run(65536, over));
  ASSERT_TRUE(run(0, over));
  ASSERT_TRUE(LoadTorrent(torrent, loaded));
  EXPECT_EQ(loaded.info.pieceLength, 131072);
  EXPECT_EQ(loaded.info.pieces.size(), 500u);
  EXPECT_EQ(fs::file_size(PathFromUtf8(torrent)), kTorrentFileSizeLimit + 100 - 10000 + 1);
}

// An abort at any stage: no write once it is seen, the old output kept, nothing left beside it.
TEST(CreationJob, StopsWithoutAnotherWriteAndKeepsTheOldOutputWhenAborted) {
  enum class Stage { Header, Scan, FileList, Hashing, Digests };
  struct Case {
    const char* what;
    Stage stage;
    std::uint8_t error;  // the hasher reports its own stop as a failure
  };
  const Case cases[] = {
      {"after the header", Stage::Header, 0},
      {"during the scan", Stage::Scan, 0},
      {"while the file list is written", Stage::FileList, 0},
      {"during hashing", Stage::Hashing, Code(CreateError::HashingFailed)},
      {"while the digests are written", Stage::Digests, 0},
  };
  testing::TempDir dir;
  const std::string content = MakeManyFiles(dir, 200);
  const std::string torrent = dir.WriteFile("out/out.torrent", "old");
  for (const Case& c : cases) {
    JobRun run(content, torrent, true);
    run.job.pieceLength = 16384;
    HookedFileIo io;
    AbortFlag& abort = run.job.abortFlag;
    int writesAfterAbort = 0;
    io.beforeWrite = [&] {
      writesAfterAbort += abort == 1 ? 1 : 0;
      if (c.stage == Stage::FileList) {
        abort = 1;
      }
    };
    switch (c.stage) {
      case Stage::Header:
        run.onClock = [&] { abort = 1; };
        break;
      case Stage::Scan:
        run.onProgress = [&](const std::string& text, float) {
          if (text == kCollecting) abort = 1;
        };
        break;
      case Stage::FileList:
        break;
      case Stage::Hashing:
        run.onProgress = [&](const std::string& text, float) {
          if (!text.empty() && text != kCollecting) abort = 1;
        };
        break;
      case Stage::Digests:
        run.onProgress = [&](const std::string& text, float percent) {
          if (text.empty() && percent == 100.0f) abort = 1;
        };
        break;
    }
    {
      platform::ScopedFileIo scoped(io);
      EXPECT_FALSE(run.Run()) << c.what;
    }
    EXPECT_EQ(run.job.done, 0) << c.what;
    EXPECT_EQ(run.job.error, c.error) << c.what;
    EXPECT_EQ(writesAfterAbort, 0) << c.what;
    const bool hashed = std::any_of(run.calls.begin(), run.calls.end(), [&](const auto& call) {
      return call.text.starts_with(content);
    });
    EXPECT_EQ(hashed, c.stage >= Stage::Hashing) << c.what;
    EXPECT_EQ(FilesIn(dir.Path("out")), (std::vector<std::string>{"out.torrent"})) << c.what;
    EXPECT_EQ(testing::ReadFile(torrent), "old") << c.what;
  }
}

// As the window runs it: the job on a worker thread, each progress change handed to the window's
// thread while the worker waits, and the abort flag set from the window's thread. The content,
// about 8 MB, is hashed on several threads while the worker waits for the window's thread.
TEST(CreationJob, StopsHashingWhenTheWindowThreadAborts) {
  testing::TempDir dir;
  const std::string content = MakeManyFiles(dir, 400);
  JobRun run(content, dir.Path("out.torrent"), true);
  run.job.pieceLength = 16384;
  std::promise<void> hashing;
  std::promise<void> aborted;
  bool first = true;
  run.onProgress = [&](const std::string& text, float) {
    if (first && !text.empty() && text != kCollecting) {
      first = false;
      hashing.set_value();
      aborted.get_future().wait();
    }
  };
  std::thread worker([&run] { run.Run(); });
  hashing.get_future().wait();
  run.job.abortFlag = 1;
  aborted.set_value();
  worker.join();
  EXPECT_EQ(run.job.done, 0);
  EXPECT_EQ(run.job.error, Code(CreateError::HashingFailed));
  EXPECT_FALSE(fs::exists(dir.Path("out.torrent")));
}

#ifndef _WIN32
// Unix permission bits and symbolic links.
// The old output stays whole while the job runs and is replaced in one step at the end, through
// a link as the link leads, with its permission bits; another name of the old file keeps it.
TEST(CreationJob, ReplacesAnExistingOutputOnlyOnceTheNewOneIsComplete) {
  testing::TempDir dir;
  const std::string content = dir.WriteFile("c/a.txt", "hello");
  const std::string torrent = dir.WriteFile("out/old.torrent", "old");
  ASSERT_EQ(::chmod(torrent.c_str(), 0640), 0);
  fs::create_hard_link(torrent, dir.Path("out/second-name"));
  fs::create_symlink("old.torrent", dir.Path("out/link.torrent"));
  JobRun run(content, dir.Path("out/link.torrent"), false);
  std::string seenWhileRunning;
  run.onProgress = [&](const std::string& text, float) {
    if (text == content) {
      seenWhileRunning = testing::ReadFile(torrent);
    }
  };
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(seenWhileRunning, "old");
  EXPECT_TRUE(testing::ReadFile(torrent).starts_with("d10:created by"));
  EXPECT_EQ(fs::status(torrent).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(fs::is_symlink(dir.Path("out/link.torrent")));
  // The file's other name shows the new torrent too: the file is written, not split off.
  EXPECT_EQ(testing::ReadFile(dir.Path("out/second-name")), testing::ReadFile(torrent));
  EXPECT_EQ(FilesIn(dir.Path("out")),
            (std::vector<std::string>{"link.torrent", "old.torrent", "second-name"}));
}

#endif

#ifndef _WIN32
// Named pipes (FIFOs) in a folder are a POSIX thing.
// A pipe without a reader would hold a blocking open for good, and the abort with it.
TEST(CreationJob, RefusesAPipeAtTheOutputPathWithoutWaitingForAReader) {
  for (const bool throughLink : {false, true}) {
    testing::TempDir dir;
    const std::string content = dir.WriteFile("f", "x");
    const std::string pipe = dir.Path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string torrent = throughLink ? dir.Path("link") : pipe;
    if (throughLink) {
      fs::create_symlink(pipe, torrent);
    }
    JobRun run(content, torrent, false);
    std::future<bool> ended = std::async(std::launch::async, [&run] { return run.Run(); });
    if (ended.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      // A reader lets a job that waits for one go on, so that the test fails rather than hangs.
      const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
      ended.wait();
      ::close(reader);
      FAIL() << "the job waited for a reader of the pipe";
    }
    EXPECT_FALSE(ended.get()) << throughLink;
    EXPECT_EQ(run.job.error, Code(CreateError::CreateFailed)) << throughLink;
    EXPECT_EQ(run.job.errorFile, torrent) << throughLink;
    EXPECT_TRUE(fs::is_fifo(pipe)) << throughLink;
  }
}

#endif

// The window's way out when the worker does not come back: the test's thread plays the window
// while the worker waits inside its last write.
TEST(CreationJob, DiscardUnfinishedOutputRemovesTheFileOfAWorkerThatDoesNotComeBack) {
  testing::TempDir dir;
  const std::string content = dir.WriteFile("c/a.txt", "hello");
  const std::string torrent = dir.WriteFile("out/out.torrent", "old");
  JobRun run(content, torrent, false);
  std::promise<void> writing;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  HookedFileIo io;
  io.namedTemporaries = true;
  io.beforeWrite = [&] {
    writing.set_value();
    released.wait();
  };
  platform::ScopedFileIo scoped(io);
  std::thread worker([&run] { run.Run(); });
  writing.get_future().wait();
  const std::vector<std::string> whileStuck = FilesIn(dir.Path("out"));
  DiscardUnfinishedOutput(run.job);
  const std::vector<std::string> afterDiscard = FilesIn(dir.Path("out"));
  release.set_value();
  worker.join();

  ASSERT_EQ(whileStuck.size(), 2u);
  EXPECT_TRUE(whileStuck[0].starts_with(".out.torrent.")) << whileStuck[0];
#ifdef _WIN32
  // Windows keeps the name of a deleted file that is still open until its last handle closes.
  EXPECT_EQ(afterDiscard, whileStuck);
#else
  EXPECT_EQ(afterDiscard, (std::vector<std::string>{"out.torrent"}));
#endif
  // The worker, back, cannot put the removed file in place.
  EXPECT_EQ(run.job.done, 0);
  EXPECT_EQ(run.job.error, Code(CreateError::CreateFailed));
  EXPECT_EQ(FilesIn(dir.Path("out")), (std::vector<std::string>{"out.torrent"}));
  EXPECT_EQ(testing::ReadFile(torrent), "old");
  DiscardUnfinishedOutput(run.job);
  EXPECT_EQ(testing::ReadFile(torrent), "old");
}

// Whether the window's discard comes just before or just after the rename that puts the file in
// place, a job that reports success has its file there, and one that does not has the old one.
TEST(CreationJob, DiscardUnfinishedOutputAroundTheFinalRenameKeepsOneWholeFile) {
  for (const bool beforeRename : {true, false}) {
    testing::TempDir dir;
    const std::string content = dir.WriteFile("c/a.txt", "hello");
    const std::string torrent = dir.WriteFile("out/out.torrent", "old");
    JobRun run(content, torrent, false);
    HookedFileIo io;
    io.namedTemporaries = true;
    (beforeRename ? io.beforeRename : io.afterRename) = [&run] {
      DiscardUnfinishedOutput(run.job);
    };
    {
      platform::ScopedFileIo scoped(io);
      EXPECT_EQ(run.Run(), !beforeRename);
    }
    EXPECT_EQ(testing::ReadFile(torrent) == "old", beforeRename);
    EXPECT_EQ(FilesIn(dir.Path("out")), (std::vector<std::string>{"out.torrent"}));
  }
}

// The same from another thread at moments spread over the job, as the window would call it.
TEST(CreationJob, DiscardUnfinishedOutputFromAnotherThreadNeverBreaksTheOutput) {
  testing::TempDir dir;
  const std::string content = MakeManyFiles(dir, 20);
  const std::string torrent = dir.Path("out/out.torrent");
  for (int round = 0; round < 40; ++round) {
    dir.WriteFile("out/out.torrent", "old");
    JobRun run(content, torrent, true);
    std::thread worker([&run] { run.Run(); });
    std::this_thread::sleep_for(std::chrono::microseconds(50 * round));
    DiscardUnfinishedOutput(run.job);
    worker.join();
    const bool replaced = testing::ReadFile(torrent) != "old";
    EXPECT_EQ(run.job.done == 1, replaced) << round;
    if (replaced) {
      EXPECT_TRUE(testing::ReadFile(torrent).starts_with("d10:created by")) << round;
    }
    EXPECT_EQ(FilesIn(dir.Path("out")), (std::vector<std::string>{"out.torrent"})) << round;
  }
}

#ifndef _WIN32
// Killing a child process at chosen moments goes through POSIX process calls.
// tools/torrent_make as a child process, its progress lines read through a pipe small enough
// that the child cannot run far ahead of the reader.
class MakeProcess {
 public:
  MakeProcess(const std::string& tool, const std::string& content, const std::string& torrent) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      return;
    }
    ::fcntl(ends[0], F_SETPIPE_SZ, 4096);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    const std::string pieceLength = "16384";
    std::vector<const char*> argv = {
        tool.c_str(),        "--folder",      "--progress",    "--piece-length",
        pieceLength.c_str(), content.c_str(), torrent.c_str(), nullptr};
    if (::posix_spawn(&pid_, tool.c_str(), &actions, nullptr, const_cast<char**>(argv.data()),
                      environ) != 0) {
      pid_ = -1;
    }
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    stderr_ = ends[0];
  }
  ~MakeProcess() {
    Kill();
    ::close(stderr_);
  }
  MakeProcess(const MakeProcess&) = delete;
  MakeProcess& operator=(const MakeProcess&) = delete;

  bool started() const { return pid_ > 0; }

  // Reads until `count` lines more have come or the child closed its end; the lines read.
  int ReadLines(int count) {
    int lines = 0;
    char buffer[256];
    while (lines < count) {
      const ssize_t got = ::read(stderr_, buffer, sizeof buffer);
      if (got <= 0) {
        break;
      }
      lines += static_cast<int>(std::count(buffer, buffer + got, '\n'));
    }
    return lines;
  }

  // Ends the child with SIGKILL unless it has already ended; the status it ended with.
  int Kill() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
      pid_ = -1;
    }
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int stderr_ = -1;
  int status_ = 0;
};

// Killed at points spread over its whole run (before the output exists, during the scan, while
// hashing, while the digests go out and the file is put in place), the job leaves at the output
// path either the old file or the complete new one, and the content as it was.
TEST(CreationJob, AKilledJobLeavesTheOldOutputOrTheCompleteNewOne) {
  const std::string tool = SEEDCRAFT_TORRENT_MAKE;
  testing::TempDir dir;
  for (int i = 0; i < 64; ++i) {
    dir.WriteFile("content/file-" + std::to_string(100 + i), Patterned(256 * 1024, i));
  }
  const std::string content = dir.Path("content");
  const auto contentBefore = Snapshot(dir);
  const std::string torrent = dir.Path("out/out.torrent");
  dir.MakeFolder("out");

  TorrentInfo complete;
  int allLines = 0;
  {
    MakeProcess whole(tool, content, dir.Path("complete.torrent"));
    ASSERT_TRUE(whole.started());
    allLines = whole.ReadLines(std::numeric_limits<int>::max());
    ASSERT_TRUE(WIFEXITED(whole.Kill()));
  }
  ASSERT_TRUE(LoadTorrent(dir.Path("complete.torrent"), complete));
  fs::remove(dir.Path("complete.torrent"));
  ASSERT_GT(allLines, 1000);

  std::vector<int> killPoints = {0, 1, 2, 3};
  for (int part = 1; part < 16; ++part) {
    killPoints.push_back(allLines * part / 16);
  }
  for (const int fromEnd : {3, 2, 1, 0}) {
    killPoints.push_back(allLines - fromEnd);
  }
  int replaced = 0;
  int leftBehind = 0;
  for (const int killPoint : killPoints) {
    dir.WriteFile("out/out.torrent", "old");
    MakeProcess child(tool, content, torrent);
    ASSERT_TRUE(child.started());
    child.ReadLines(killPoint);
    const int status = child.Kill();
    const std::string left = testing::ReadFile(torrent);
    if (left != "old") {
      ++replaced;
      TorrentInfo loaded;
      EXPECT_TRUE(LoadTorrent(torrent, loaded)) << killPoint;
      EXPECT_EQ(loaded.infoHash, complete.infoHash) << killPoint;
    } else {
      EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << killPoint;
    }
    // What SIGKILL leaves beside it can only be the job's own unfinished, hidden file.
    for (const std::string& name : FilesIn(dir.Path("out"))) {
      if (name != "out.torrent") {
        EXPECT_TRUE(name.starts_with(".out.torrent.")) << name;
        fs::remove(dir.Path("out/" + name));
        ++leftBehind;
      }
    }
    fs::remove(torrent);
    EXPECT_EQ(Snapshot(dir), contentBefore) << killPoint;
  }
  RecordProperty("kills", static_cast<int>(killPoints.size()));
  RecordProperty("replaced", replaced);
  RecordProperty("leftBehind", leftBehind);
}

#endif

}  // namespace
}  // namespace seedcraft
