#include "creator/creation_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/buffered_output.h"
#include "core/platform/files.h"
#include "core/sha1.h"
#include "core/torrent_info.h"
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
      {.requested = 0, .used = 65536},         {.requested = -5, .used = 65536},
      {.requested = 16383, .used = 65536},     {.requested = 16384, .used = 16384},
      {.requested = 32768, .used = 32768},     {.requested = 8388608, .used = 8388608},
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

// A content tree and an existing output file "old.torrent" for the failure cases.
void MakeFailureFixture(const testing::TempDir& dir) {
  dir.WriteFile("file.bin", "12345");
  dir.WriteFile("empty.bin", "");
  dir.WriteFile("folder/a.txt", "abc");
  dir.WriteFile("folder/old.torrent", "inside");
  dir.MakeFolder("emptyfolder/sub");
  dir.WriteFile("zeros/z1", "");
  dir.WriteFile("zeros/sub/z2", "");
  dir.WriteFile("old.torrent", "old");
  fs::create_hard_link(PathFromUtf8(dir.Path("file.bin")), PathFromUtf8(dir.Path("hard-link.bin")));
#ifndef _WIN32
  fs::create_symlink(dir.Path("file.bin"), dir.Path("file-link"));
  fs::create_symlink(dir.Path("folder/new.torrent"), dir.Path("dangling-into-folder"));
  fs::create_directory_symlink(dir.Path("folder"), dir.Path("folder-link"));
#endif
}

#ifdef _WIN32
// Whether a case of the failure table goes through one of the fixture's symbolic links, which
// Windows does not have here.
bool ThroughSymbolicLink(std::string_view content, std::string_view torrent) {
  for (const std::string_view link : {"file-link", "folder-link", "dangling-into-folder"}) {
    if (content.find(link) != std::string_view::npos ||
        torrent.find(link) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}
#endif

TEST(CreationJob, ReportsEachFailureWithItsFileAndLeavesTheRightOutput) {
  enum class Output { Untouched, Gone };
  enum class Concerns { Nothing, Content, Torrent };
  struct Case {
    const char* what;
    bool isFolder;
    const char* content;  // "@" stands for the test's folder
    const char* torrent;
    CreateError error;
    Concerns errorFile;
    Output output;
  };
  const Case cases[] = {
      {"no such folder", true, "@missing", "@old.torrent", CreateError::FolderNotFound,
       Concerns::Content, Output::Untouched},
      {"a file as folder", true, "@file.bin", "@old.torrent", CreateError::FolderNotFound,
       Concerns::Content, Output::Untouched},
      {"no such file", false, "@missing", "@old.torrent", CreateError::FileNotFound,
       Concerns::Content, Output::Untouched},
      {"a folder as file", false, "@folder", "@old.torrent", CreateError::FileNotFound,
       Concerns::Content, Output::Untouched},
      {"an empty file", false, "@empty.bin", "@old.torrent", CreateError::FileNotFound,
       Concerns::Content, Output::Untouched},
#ifdef _WIN32
      {"a drive's root folder", true, "C:\\", "@old.torrent", CreateError::BadContentPath,
       Concerns::Content, Output::Gone},
      {"a drive named alone", true, "C:", "@old.torrent", CreateError::BadContentPath,
       Concerns::Content, Output::Gone},
#else
      {"the root folder", true, "/", "@old.torrent", CreateError::BadContentPath,
       Concerns::Content, Output::Gone},
#endif
      {"a bare folder name", true, ".", "@old.torrent", CreateError::BadContentPath,
       Concerns::Content, Output::Gone},
      {"two separators at the end", true, "@folder//", "@old.torrent",
       CreateError::BadContentPath, Concerns::Content, Output::Gone},
      {"a folder named ..", true, "@folder/..", "@old.torrent", CreateError::BadContentPath,
       Concerns::Content, Output::Gone},
      {"an empty folder", true, "@emptyfolder", "@old.torrent", CreateError::ContentEmpty,
       Concerns::Nothing, Output::Gone},
      {"only empty files", true, "@zeros/", "@old.torrent", CreateError::ContentEmpty,
       Concerns::Nothing, Output::Gone},
      {"an output folder that does not exist", false, "@file.bin", "@nowhere/x.torrent",
       CreateError::CreateFailed, Concerns::Torrent, Output::Untouched},
      {"a folder as output", false, "@file.bin", "@folder", CreateError::CreateFailed,
       Concerns::Torrent, Output::Untouched},
      {"the content file as output", false, "@file.bin", "@file.bin", CreateError::CreateFailed,
       Concerns::Torrent, Output::Untouched},
      {"a hard link to the content file", false, "@file.bin", "@hard-link.bin",
       CreateError::CreateFailed, Concerns::Torrent, Output::Untouched},
      {"a link to the content file", false, "@file.bin", "@file-link", CreateError::CreateFailed,
       Concerns::Torrent, Output::Untouched},
      {"the content reached through a link", false, "@file-link", "@file.bin",
       CreateError::CreateFailed, Concerns::Torrent, Output::Untouched},
      {"a file inside the content folder", true, "@folder", "@folder/old.torrent",
       CreateError::CreateFailed, Concerns::Torrent, Output::Untouched},
      {"a new file inside the content folder", true, "@folder/", "@folder/../folder/new.torrent",
       CreateError::CreateFailed, Concerns::Torrent, Output::Untouched},
      {"inside the content folder through a link", true, "@folder", "@folder-link/new.torrent",
       CreateError::CreateFailed, Concerns::Torrent, Output::Untouched},
      {"a dangling link into the content folder", true, "@folder", "@dangling-into-folder",
       CreateError::CreateFailed, Concerns::Torrent, Output::Untouched},
  };
  for (const Case& c : cases) {
#ifdef _WIN32
    if (ThroughSymbolicLink(c.content, c.torrent)) {
      continue;
    }
#endif
    testing::TempDir dir;
    MakeFailureFixture(dir);
    const auto resolve = [&dir](std::string text) {
      return text.starts_with('@') ? dir.Path(text.substr(1)) : text;
    };
    auto expected = Snapshot(dir);
    if (c.output == Output::Gone) {
      expected.erase("old.torrent");
    }
    JobRun run(resolve(c.content), resolve(c.torrent), c.isFolder);
    EXPECT_FALSE(run.Run()) << c.what;
    EXPECT_EQ(run.job.done, 0) << c.what;
    EXPECT_EQ(run.job.error, Code(c.error)) << c.what;
    const std::string errorFile = c.errorFile == Concerns::Content   ? resolve(c.content)
                                  : c.errorFile == Concerns::Torrent ? resolve(c.torrent)
                                                                     : std::string();
    EXPECT_EQ(run.job.errorFile, errorFile) << c.what;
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
       [](const testing::TempDir& dir) { dir.WriteFile("c/a", ""); }, true,
       CreateError::FileEmpty},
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

// Calls a hook before each write to a file, then writes it; fails writes or closes on request.
class HookedFileIo : public platform::FileIo {
 public:
  std::function<void()> beforeWrite;
  std::int64_t failWritesAfter = -1;  // bytes accepted before writes fail with ENOSPC
  bool failClose = false;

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

  bool Close(platform::NativeHandle handle, platform::FileError& error) override {
    const bool closed = FileIo::Close(handle, error);
    return closed && !(failClose && written_.count(handle) != 0);
  }

 private:
  std::set<platform::NativeHandle> written_;
  std::int64_t accepted_ = 0;
};

// A folder whose "files" list alone is larger than the output's 4096-byte buffer.
std::string MakeManyFiles(const testing::TempDir& dir, int count) {
  for (int i = 0; i < count; ++i) {
    dir.WriteFile("many/file-number-" + std::to_string(1000 + i) + ".txt", Patterned(20000, i));
  }
  return dir.Path("many");
}

TEST(CreationJob, FailsAndDeletesItsFileWhenTheOutputCannotBeWritten) {
  struct Case {
    const char* what;
    bool manyFiles;
    std::int64_t failWritesAfter;
    bool failClose;
    bool hashes;  // whether hashing still starts
  };
  const Case cases[] = {
      {"a full disk at the last flush", false, 0, false, true},
      {"a full disk part way through the last flush", false, 100, false, true},
      {"a full disk while the file list is written", true, 4096, false, false},
      {"a failing close", false, -1, true, true},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const std::string content = c.manyFiles ? MakeManyFiles(dir, 200) : dir.WriteFile("f", "x");
    HookedFileIo io;
    io.failWritesAfter = c.failWritesAfter;
    io.failClose = c.failClose;
    JobRun run(content, dir.Path("out.torrent"), c.manyFiles);
    {
      platform::ScopedFileIo scoped(io);
      EXPECT_FALSE(run.Run()) << c.what;
    }
    EXPECT_EQ(run.job.error, Code(CreateError::CreateFailed)) << c.what;
    EXPECT_EQ(run.job.errorFile, dir.Path("out.torrent")) << c.what;
    EXPECT_FALSE(fs::exists(dir.Path("out.torrent"))) << c.what;
    const bool hashed = std::any_of(run.calls.begin(), run.calls.end(), [](const auto& call) {
      return call.text.find(platform::kPathSeparator) != std::string::npos;
    });
    EXPECT_EQ(hashed, c.hashes) << c.what;
  }
}

TEST(CreationJob, StopsWithoutAnotherByteWhenAborted) {
  enum class Stage { Header, Scan, FileList, Hashing, Digests };
  struct Case {
    const char* what;
    Stage stage;
  };
  const Case cases[] = {
      {"after the header", Stage::Header},
      {"during the scan", Stage::Scan},
      {"while the file list is written", Stage::FileList},
      {"during hashing", Stage::Hashing},
      {"while the digests are written", Stage::Digests},
  };
  testing::TempDir dir;
  const std::string content = MakeManyFiles(dir, 200);
  const std::string torrent = dir.Path("out.torrent");
  JobRun whole(content, torrent, true);
  whole.job.pieceLength = 16384;
  ASSERT_TRUE(whole.Run());
  const std::string complete = testing::ReadFile(torrent);
  const std::size_t headerEnd = complete.find("5:filesl");
  const std::size_t piecesEnd = complete.find("6:pieces") + 8;

  for (const Case& c : cases) {
    JobRun run(content, torrent, true);
    run.job.pieceLength = 16384;
    HookedFileIo io;
    AbortFlag& abort = run.job.abortFlag;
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
        io.beforeWrite = [&] { abort = 1; };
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
    const std::string left = testing::ReadFile(torrent);
    if (c.stage == Stage::Hashing) {
      EXPECT_EQ(run.job.error, Code(CreateError::HashingFailed)) << c.what;
      EXPECT_FALSE(fs::exists(torrent)) << c.what;
      continue;
    }
    EXPECT_EQ(run.job.error, 0) << c.what;
    ASSERT_TRUE(fs::exists(torrent)) << c.what;
    EXPECT_EQ(left, complete.substr(0, left.size())) << c.what;
    switch (c.stage) {
      case Stage::Header:
      case Stage::Scan:
        EXPECT_EQ(left.size(), headerEnd) << c.what;
        break;
      case Stage::FileList:
        // Stopped after the entry in which the first block went out.
        EXPECT_GT(left.size(), BufferedOutput::kBufferSize) << c.what;
        EXPECT_LT(left.size(), complete.find("e4:name")) << c.what;
        EXPECT_TRUE(left.ends_with(".txtee")) << c.what;
        break;
      default: {
        const std::string prefix = complete.substr(piecesEnd, complete.find(':', piecesEnd) + 1 -
                                                                  piecesEnd);
        EXPECT_EQ(left.size(), piecesEnd + prefix.size() + 20) << c.what;
      }
    }
  }
}

// As the window runs it: the job on a worker thread, each progress change handed to the window's
// thread while the worker waits, and the abort flag set from the window's thread. The content, about
// 8 MB, is hashed on several threads while the worker waits for the window's thread.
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

}  // namespace
}  // namespace seedcraft
