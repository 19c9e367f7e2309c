#include "core/piece_hasher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/content_stream.h"
#include "core/hex_text.h"
#include "core/piece_workers.h"
#include "core/platform/files.h"
#include "core/platform/path.h"
#include "core/sha1.h"
#include "tests/support/temp_dir.h"

namespace seedcraft {
namespace {

using testing::TempDir;

struct ProgressCall {
  std::string text;
  float percent = 0;
  bool operator==(const ProgressCall&) const = default;
};

void PrintTo(const ProgressCall& call, std::ostream* out) {
  *out << "(\"" << call.text << "\", " << call.percent << ")";
}

struct ContentFile {
  std::string name;
  std::string bytes;
};

// Writes `files` into a fresh folder and lists them as the scanner would.
struct Content {
  explicit Content(const std::vector<ContentFile>& files) {
    for (const ContentFile& file : files) {
      dir.WriteFile(file.name, file.bytes);
      entries.push_back({.relativePath = file.name, .size = std::int64_t(file.bytes.size())});
      stream += file.bytes;
    }
  }
  std::string Root() const { return dir.Path() + platform::kPathSeparator; }
  std::string PathOf(const std::string& name) const { return dir.Path(name); }

  TempDir dir;
  std::vector<ScanEntry> entries;
  std::string stream;
};

struct HashRun {
  bool ok = false;
  std::vector<Sha1Digest> hashes;
  std::vector<ProgressCall> calls;
};

ProgressCallback RecordInto(std::vector<ProgressCall>& calls) {
  return [&calls](const std::string& text, float percent) { calls.push_back({text, percent}); };
}

HashRun Hash(const Content& content, std::int32_t pieceLength, std::uint8_t abortValue = 0) {
  HashRun run;
  AbortFlag abortFlag{abortValue};
  run.hashes.push_back(Sha1("left over from an earlier run", 29));
  run.ok = HashPieces(pieceLength, content.Root(), content.entries, run.hashes,
                      RecordInto(run.calls), abortFlag);
  return run;
}

HashRun HashOnThreads(const Content& content, std::int32_t pieceLength, int threads) {
  HashRun run;
  AbortFlag abortFlag{0};
  run.ok = HashPiecesOnThreads(threads, pieceLength, content.Root(), content.entries, run.hashes,
                               RecordInto(run.calls), abortFlag);
  return run;
}

// The digests of `stream` cut into pieces, computed independently of the hasher's reading.
std::vector<Sha1Digest> DigestsOf(const std::string& stream, std::size_t pieceLength) {
  std::vector<Sha1Digest> digests;
  for (std::size_t at = 0; at < stream.size(); at += pieceLength) {
    const std::string piece = stream.substr(at, pieceLength);
    digests.push_back(Sha1(piece.data(), piece.size()));
  }
  return digests;
}

std::vector<std::string> HexOf(const std::vector<Sha1Digest>& digests) {
  std::vector<std::string> hex;
  hex.reserve(digests.size());
  for (const Sha1Digest& digest : digests) hex.push_back(ToHex(digest));
  return hex;
}

std::string Bytes(std::size_t count, char seed) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<char>(seed + i * 7 + i / 251);
  }
  return bytes;
}

TEST(PieceHasher, ThreeAndSixBytesInPiecesOfFourGiveThreeDigests) {
  const Content content({{"a", "abc"}, {"b", "defghi"}});
  const HashRun run = Hash(content, 4);
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(HexOf(run.hashes), (std::vector<std::string>{
                                   "81fe8bfe87576c3ecb22426f8e57847382917acf",  // "abcd"
                                   "2aed8aa9f826c21ef07d5ee15b48eea06e9c8a62",  // "efgh"
                                   "042dc4512fa3d391c5170cf3aa61e6a638f84342",  // "i"
                               }));
  // 100 / (9 / 4) per piece, summed in single precision; the partial last piece counts whole.
  const std::string b = content.PathOf("b");
  EXPECT_EQ(run.calls,
            (std::vector<ProgressCall>{
                {"", 0}, {b, 44.4444427f}, {b, 88.8888855f}, {b, 133.333328f}, {"", 100}}));
}

TEST(PieceHasher, TwoAndAHalfPiecesReportTheFileEachPieceEndsIn) {
  // Pieces of 4: [0,4) ends in x, [4,8) ends in y, [8,10) is the last, partial piece.
  const Content content({{"x", "12345"}, {"y", "678"}, {"z", "90"}});
  const HashRun run = Hash(content, 4);
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.hashes, DigestsOf(content.stream, 4));
  EXPECT_EQ(run.calls, (std::vector<ProgressCall>{{"", 0},
                                                  {content.PathOf("x"), 40},
                                                  {content.PathOf("y"), 80},
                                                  {content.PathOf("z"), 120},
                                                  {"", 100}}));
}

TEST(PieceHasher, PartialLastPieceReportsTheLastEntryEvenWhenItIsEmpty) {
  const Content content({{"x", "12345"}, {"y", "67890"}, {"empty", ""}});
  const HashRun run = Hash(content, 4);
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.hashes, DigestsOf(content.stream, 4));
  ASSERT_EQ(run.calls.size(), 5u);
  EXPECT_EQ(run.calls[2], (ProgressCall{content.PathOf("y"), 80}));
  EXPECT_EQ(run.calls[3], (ProgressCall{content.PathOf("empty"), 120}));
}

TEST(PieceHasher, DigestsFollowTheStreamAcrossFileBoundaries) {
  struct Case {
    const char* name;
    std::vector<ContentFile> files;
    std::int32_t pieceLength;
    std::size_t digests;
  };
  const std::vector<Case> cases = {
      {.name = "exact multiple, no empty last piece",
       .files = {{"a", Bytes(3 * 4096, 'a')}},
       .pieceLength = 4096,
       .digests = 3},
      {.name = "smaller than one piece",
       .files = {{"a", Bytes(100, 'a')}},
       .pieceLength = 16384,
       .digests = 1},
      {.name = "zero-byte file first",
       .files = {{"0", ""}, {"a", Bytes(5000, 'a')}, {"b", Bytes(3000, 'b')}},
       .pieceLength = 4096,
       .digests = 2},
      {.name = "zero-byte files in the middle, one on a piece boundary",
       .files = {{"a", Bytes(4096, 'a')},
                 {"0", ""},
                 {"b", Bytes(10, 'b')},
                 {"1", ""},
                 {"c", Bytes(9, 'c')}},
       .pieceLength = 4096,
       .digests = 2},
      {.name = "zero-byte file last",
       .files = {{"a", Bytes(5000, 'a')}, {"0", ""}},
       .pieceLength = 4096,
       .digests = 2},
      {.name = "many files inside one piece",
       .files = {{"a", "1"}, {"b", "23"}, {"c", "456"}, {"d", "7890"}},
       .pieceLength = 16384,
       .digests = 1},
      {.name = "one file spanning many pieces between small ones",
       .files = {{"a", "x"}, {"b", Bytes(5 * 1024 + 3, 'b')}, {"c", "yz"}},
       .pieceLength = 1024,
       .digests = 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Content content(c.files);
    const HashRun run = Hash(content, c.pieceLength);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.hashes.size(), c.digests);
    EXPECT_EQ(run.hashes, DigestsOf(content.stream, std::size_t(c.pieceLength)));
    ASSERT_EQ(run.calls.size(), c.digests + 2);
    EXPECT_EQ(run.calls.front(), (ProgressCall{"", 0}));
    EXPECT_EQ(run.calls.back(), (ProgressCall{"", 100}));
  }
}

TEST(PieceHasher, WithoutProgressTheDigestsAreTheSame) {
  const Content content({{"a", Bytes(7000, 'a')}, {"b", Bytes(2000, 'b')}});
  std::vector<Sha1Digest> hashes;
  AbortFlag abortFlag{0};
  ASSERT_TRUE(HashPieces(4096, content.Root(), content.entries, hashes, nullptr, abortFlag));
  EXPECT_EQ(hashes, DigestsOf(content.stream, 4096));
}

TEST(PieceHasher, EmptyListGivesNoDigestsAndBothEndCalls) {
  const Content content({});
  const HashRun run = Hash(content, 16384);
  EXPECT_TRUE(run.ok);
  EXPECT_TRUE(run.hashes.empty());
  EXPECT_EQ(run.calls, (std::vector<ProgressCall>{{"", 0}, {"", 100}}));
}

TEST(PieceHasher, AbortAlreadySetStopsBeforeAnyPiece) {
  const Content content({{"a", Bytes(10000, 'a')}});
  const HashRun run = Hash(content, 4096, 1);
  EXPECT_FALSE(run.ok);
  EXPECT_TRUE(run.hashes.empty());
  EXPECT_EQ(run.calls, (std::vector<ProgressCall>{{"", 0}}));
}

TEST(PieceHasher, AbortValuesOtherThanOneMeanGoOn) {
  const Content content({{"a", Bytes(10000, 'a')}});
  const HashRun run = Hash(content, 4096, 2);
  EXPECT_TRUE(run.ok);
  EXPECT_EQ(run.hashes, DigestsOf(content.stream, 4096));
}

TEST(PieceHasher, AbortDuringTheRunStopsWithoutTheFinalCall) {
  const Content content({{"a", Bytes(64 * 1024, 'a')}});
  AbortFlag abortFlag{0};
  std::vector<Sha1Digest> hashes;
  std::vector<ProgressCall> calls;
  const bool ok = HashPieces(
      1024, content.Root(), content.entries, hashes,
      [&](const std::string& text, float percent) {
        calls.push_back({text, percent});
        if (calls.size() == 3) {
          abortFlag.store(1);
        }
      },
      abortFlag);
  EXPECT_FALSE(ok);
  ASSERT_FALSE(calls.empty());
  EXPECT_NE(calls.back(), (ProgressCall{"", 100}));
  EXPECT_LT(hashes.size(), 64u);
  EXPECT_EQ(calls.size(), hashes.size() + 1);  // one call per digest after the initial one
}

TEST(PieceHasher, FileChangedSinceTheScanFailsTheRun) {
  namespace fs = std::filesystem;
  // Pieces of 4096 over a (5000), 0 (empty), b (9000), c (1000): [0,4096) lies in a; the second
  // piece holds the rest of a, the empty file and the start of b; the last, partial piece holds
  // the end of b and all of c.
  struct Case {
    const char* name;
    void (*change)(const Content&);
    std::size_t digestsBefore;  // pieces finished, and reported, before the run fails
  };
  const std::vector<Case> cases = {
      {"middle file shrank", [](const Content& c) { fs::resize_file(c.PathOf("b"), 100); }, 1},
      {"middle file grew", [](const Content& c) { fs::resize_file(c.PathOf("b"), 20000); }, 3},
      {"last file grew by one byte", [](const Content& c) { fs::resize_file(c.PathOf("c"), 1001); },
       3},
      {"middle file vanished", [](const Content& c) { fs::remove(c.PathOf("b")); }, 1},
      {"zero-byte file vanished", [](const Content& c) { fs::remove(c.PathOf("0")); }, 1},
      {"zero-byte file got bytes", [](const Content& c) { fs::resize_file(c.PathOf("0"), 1); }, 1},
      {"file replaced by a folder",
       [](const Content& c) {
         fs::remove(c.PathOf("b"));
         fs::create_directory(c.PathOf("b"));
       },
       1},
  };
  for (const int threads : {0, 3}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
      const Content content(
          {{"a", Bytes(5000, 'a')}, {"0", ""}, {"b", Bytes(9000, 'b')}, {"c", Bytes(1000, 'c')}});
      const std::vector<Sha1Digest> unchanged = DigestsOf(content.stream, 4096);
      c.change(content);
      const HashRun run = HashOnThreads(content, 4096, threads);
      EXPECT_FALSE(run.ok);
      EXPECT_EQ(run.hashes,
                std::vector<Sha1Digest>(unchanged.begin(), unchanged.begin() + c.digestsBefore));
      EXPECT_EQ(run.calls.size(), c.digestsBefore + 1);  // no final call
    }
  }
}

TEST(PieceHasher, ThreadsOnlyWhereTheyPay) {
  constexpr std::int64_t kMiB = 1 << 20;
  struct Case {
    std::int64_t totalSize;
    std::int32_t pieceLength;
    int processors;
    int threads;
  };
  for (const Case& c :
       {Case{.totalSize = kMiB, .pieceLength = 16384, .processors = 15, .threads = 0},
        Case{.totalSize = 4096 * kMiB, .pieceLength = 1 << 20, .processors = 15, .threads = 15},
        Case{.totalSize = 4096 * kMiB, .pieceLength = 1 << 20, .processors = 2, .threads = 2},
        Case{.totalSize = 4096 * kMiB, .pieceLength = 1 << 20, .processors = 1, .threads = 0},
        Case{.totalSize = 100 * kMiB, .pieceLength = 64 << 20, .processors = 15, .threads = 2},
        Case{.totalSize = 60 * kMiB, .pieceLength = 64 << 20, .processors = 15, .threads = 0},
        Case{.totalSize = 5 * kMiB, .pieceLength = 16384, .processors = 15, .threads = 5},
        Case{.totalSize = 4096 * kMiB, .pieceLength = 1 << 20, .processors = 256, .threads = 64}}) {
    EXPECT_EQ(ChooseHashingThreads(c.totalSize, c.pieceLength, c.processors), c.threads)
        << c.totalSize << " bytes in pieces of " << c.pieceLength << " on " << c.processors;
  }
}

// A folder tree of many files of mixed sizes, with zero-byte files at the front, in between and
// at the end, so that pieces start and end inside files, span many files and fall into several
// batches of work; the content does not end on a piece boundary.
std::vector<ContentFile> ManyFiles() {
  std::mt19937 random(20261222);
  std::vector<ContentFile> files = {{"empty-first", ""}};
  for (int i = 0; i < 240; ++i) {
    const std::size_t size = i % 9 == 4 ? 0 : random() % 40000;
    files.push_back({.name = "d" + std::to_string(i % 5) + "/s" + std::to_string(i % 3) + "/f" +
                             std::to_string(i),
                     .bytes = Bytes(size, static_cast<char>(i))});
  }
  files.push_back({"big", Bytes(3 * 1024 * 1024 + 123, 'B')});  // spans many reads and pieces
  files.push_back({"tail", Bytes(777, 't')});
  files.push_back({"empty-last", ""});
  return files;
}

int RunningThreads() {
  int count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    ++count;
  }
  return count;
}

// The threads listed, waiting a while as long as there are more than `atMost`: the kernel lets a
// thread's join return a moment before it takes the thread off the list, while a thread that is
// still running stays on it.
int ThreadsLeftAfterJoin(int atMost) {
  for (int wait = 0; wait < 200 && RunningThreads() > atMost; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return RunningThreads();
}

// The single-buffer hasher, step by step over the bytes in memory: each read fills the piece
// buffer up to the room left; a full buffer gives a digest and a call with the file being read;
// bytes left over give the last piece, reported with the last entry; then the final call.
HashRun SingleBufferRun(const Content& content, std::int32_t pieceLength) {
  HashRun run;
  const auto length = static_cast<std::size_t>(pieceLength);
  const float step =
      static_cast<float>(100.0 / (static_cast<double>(content.stream.size()) / pieceLength));
  float percentDone = 0;
  run.calls.push_back({"", 0});
  const auto finishPiece = [&](const std::string& piece, const std::string& path) {
    run.hashes.push_back(Sha1(piece.data(), piece.size()));
    percentDone = percentDone + step;
    run.calls.push_back({path, percentDone});
  };
  std::string buffer;
  std::size_t streamAt = 0;
  for (const ScanEntry& entry : content.entries) {
    for (auto left = static_cast<std::size_t>(entry.size); left > 0;) {
      const std::size_t got = std::min(left, length - buffer.size());
      buffer.append(content.stream, streamAt, got);
      streamAt += got;
      left -= got;
      if (buffer.size() == length) {
        finishPiece(buffer, content.Root() + entry.relativePath);
        buffer.clear();
      }
    }
  }
  if (!buffer.empty()) {
    finishPiece(buffer, content.Root() + content.entries.back().relativePath);
  }
  run.calls.push_back({"", 100});
  run.ok = true;
  return run;
}

// ManyFiles with a file that brings the total to a multiple of 64 KiB, before the last empty file:
// the last piece is a full one, ending in the file before the trailing empty one.
std::vector<ContentFile> ManyFilesEndingOnAPieceBoundary() {
  std::vector<ContentFile> files = ManyFiles();
  std::size_t total = 0;
  for (const ContentFile& file : files) {
    total += file.bytes.size();
  }
  files.insert(files.end() - 1, {"pad", Bytes(65536 - total % 65536, 'p')});
  return files;
}

TEST(PieceHasher, ThreadedAndSingleThreadedRunsAgree) {
  struct Case {
    const char* name;
    std::vector<ContentFile> files;
    std::vector<std::int32_t> pieceLengths;
  };
  const Case cases[] = {
      {.name = "ends in a partial piece",
       .files = ManyFiles(),
       .pieceLengths = {1024, 16384, 65536 + 512, 2 * 1024 * 1024}},
      {.name = "ends on a piece boundary",
       .files = ManyFilesEndingOnAPieceBoundary(),
       .pieceLengths = {16384, 65536}},
  };
  for (const Case& c : cases) {
    const Content content(c.files);
    for (const std::int32_t pieceLength : c.pieceLengths) {
      SCOPED_TRACE(std::string(c.name) + ", piece length " + std::to_string(pieceLength));
      const HashRun reference = SingleBufferRun(content, pieceLength);
      ASSERT_EQ(reference.hashes, DigestsOf(content.stream, std::size_t(pieceLength)));
      const HashRun single = HashOnThreads(content, pieceLength, 0);
      ASSERT_TRUE(single.ok);
      EXPECT_EQ(single.hashes, reference.hashes);
      EXPECT_EQ(single.calls, reference.calls);  // same texts, same floats, same order
      for (const int threads : {1, 2, 5, 16}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        const HashRun threaded = HashOnThreads(content, pieceLength, threads);
        EXPECT_TRUE(threaded.ok);
        EXPECT_EQ(threaded.hashes, reference.hashes);
        EXPECT_EQ(threaded.calls, reference.calls);
      }
    }
  }
}

// The workers that a window far smaller than the threads holds back: the digests still come in
// order, and workers dropped midway, with threads waiting for the window, stop and join.
TEST(PieceHasher, WorkersHeldBackByTheirWindowGiveTheSameDigests) {
  const Content content(ManyFiles());
  const std::string root = content.Root();
  const AbortFlag abortFlag{0};
  for (const std::int32_t pieceLength : {1024, 16384}) {
    const ContentStream stream(content.entries, pieceLength);
    const PieceBatches batches = SplitIntoBatches(stream);
    ASSERT_GT(batches.count, 4);
    const std::vector<Sha1Digest> expected = DigestsOf(content.stream, std::size_t(pieceLength));
    for (const int threads : {1, 2, 5}) {
      for (const std::size_t window : {1, 2, 3}) {
        SCOPED_TRACE("piece length " + std::to_string(pieceLength) + ", threads " +
                     std::to_string(threads) + ", window " + std::to_string(window));
        std::vector<Sha1Digest> hashes;
        {
          PieceWorkers workers(stream, batches, root, abortFlag, threads, window);
          ASSERT_GT(workers.threadCount(), 0);
          for (std::int64_t batch = 0; batch < batches.count; ++batch) {
            const BatchResult result = workers.Take(batch);
            ASSERT_EQ(result.outcome.status, PieceStatus::Hashed);
            ASSERT_EQ(result.outcome.hashed, batches.PiecesIn(batch));
            for (std::int64_t i = 0; i < result.outcome.hashed; ++i) {
              hashes.push_back(result.digests[i]);
            }
          }
        }
        EXPECT_EQ(hashes, expected);
        {
          PieceWorkers dropped(stream, batches, root, abortFlag, threads, window);
          dropped.Take(0);
        }
      }
    }
  }
}

TEST(PieceHasher, ProgressComesFromTheCallingThread) {
  const Content content(ManyFiles());
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<Sha1Digest> hashes;
  AbortFlag abortFlag{0};
  bool allOnCaller = true;
  ASSERT_TRUE(HashPiecesOnThreads(
      4, 16384, content.Root(), content.entries, hashes,
      [&](const std::string&, float) { allOnCaller &= std::this_thread::get_id() == caller; },
      abortFlag));
  EXPECT_TRUE(allOnCaller);
}

TEST(PieceHasher, StoppingMidwayLeavesNoThreadRunning) {
  const Content content(ManyFiles());
  const std::vector<Sha1Digest> expected = DigestsOf(content.stream, 4096);
  // A complete threaded run first: threads a runtime starts once, on the first thread created
  // (ThreadSanitizer's own), are then counted before.
  ASSERT_TRUE(HashOnThreads(content, 4096, 2).ok);
  const int threadsBefore = RunningThreads();
  struct Case {
    const char* name;
    bool vanish;          // a file in the middle of the stream is gone
    std::size_t abortAt;  // the progress call that sets the abort flag; 0 for none
  };
  for (const Case& c :
       {Case{"abort from the progress callback", false, 40},
        Case{"abort on the first piece", false, 2}, Case{"file vanished", true, 0}}) {
    SCOPED_TRACE(c.name);
    if (c.vanish) {
      ASSERT_TRUE(std::filesystem::remove(content.PathOf("d3/s2/f128")));
    }
    for (const int threads : {0, 2, 8}) {
      SCOPED_TRACE("threads " + std::to_string(threads));
      AbortFlag abortFlag{0};
      std::vector<Sha1Digest> hashes;
      std::vector<ProgressCall> calls;
      const bool ok = HashPiecesOnThreads(
          threads, 4096, content.Root(), content.entries, hashes,
          [&](const std::string& text, float percent) {
            calls.push_back({text, percent});
            if (calls.size() == c.abortAt) {
              abortFlag.store(1);
            }
          },
          abortFlag);
      EXPECT_FALSE(ok);
      // At most: a thread of the first run may still have been listed when they were counted.
      EXPECT_LE(ThreadsLeftAfterJoin(threadsBefore), threadsBefore);
      // What was reported before the stop is a true prefix of the run.
      ASSERT_LT(hashes.size(), expected.size());
      EXPECT_EQ(hashes,
                std::vector<Sha1Digest>(expected.begin(), expected.begin() + hashes.size()));
      EXPECT_EQ(calls.size(), hashes.size() + 1);
      if (c.abortAt > 0) {
        EXPECT_EQ(calls.size(), c.abortAt);  // nothing is reported after the abort is seen
      }
    }
  }
}

// Fails every positional read from the given call on, as a failing disk would.
class FailingReads : public platform::FileIo {
 public:
  explicit FailingReads(int failFrom) : failFrom_(failFrom) {}
  std::int64_t ReadAt(platform::NativeHandle handle, void* buffer, std::size_t size,
                      std::int64_t offset, platform::FileError& error) override {
    if (calls_.fetch_add(1) + 1 >= failFrom_) {
      return -1;
    }
    return FileIo::ReadAt(handle, buffer, size, offset, error);
  }

 private:
  const int failFrom_;
  std::atomic<int> calls_{0};
};

TEST(PieceHasher, ReadErrorFailsTheRun) {
  const Content content(ManyFiles());
  for (const int threads : {0, 4}) {
    for (const int failFrom : {1, 50, 200}) {
      SCOPED_TRACE("threads " + std::to_string(threads) + ", failing from read " +
                   std::to_string(failFrom));
      FailingReads io(failFrom);
      const platform::ScopedFileIo installed(io);
      const HashRun run = HashOnThreads(content, 16384, threads);
      EXPECT_FALSE(run.ok);
      EXPECT_NE(run.calls.back(), (ProgressCall{"", 100}));
    }
  }
}

// Sets the abort flag during one read, as the window may at any moment, and counts the reads
// that begin after it.
class AbortDuringRead : public platform::FileIo {
 public:
  AbortDuringRead(AbortFlag& abortFlag, int abortAt) : abortFlag_(abortFlag), abortAt_(abortAt) {}
  std::int64_t ReadAt(platform::NativeHandle handle, void* buffer, std::size_t size,
                      std::int64_t offset, platform::FileError& error) override {
    if (abortFlag_.load() == 1) {
      lateReads_.fetch_add(1);
    }
    if (calls_.fetch_add(1) + 1 == abortAt_) {
      abortFlag_.store(1);
    }
    return FileIo::ReadAt(handle, buffer, size, offset, error);
  }
  int lateReads() const { return lateReads_.load(); }

 private:
  AbortFlag& abortFlag_;
  const int abortAt_;
  std::atomic<int> calls_{0};
  std::atomic<int> lateReads_{0};
};

TEST(PieceHasher, AbortIsSeenBeforeTheNextReadOfEveryThread) {
  const Content content(ManyFiles());
  for (const int threads : {0, 1, 4, 12}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    AbortFlag abortFlag{0};
    AbortDuringRead io(abortFlag, 30);
    const platform::ScopedFileIo installed(io);
    std::vector<Sha1Digest> hashes;
    EXPECT_FALSE(HashPiecesOnThreads(threads, 16384, content.Root(), content.entries, hashes,
                                     nullptr, abortFlag));
    // Each thread finishes the read it is in, or makes the one it had just checked the flag for;
    // a read that reaches a file's end takes a second call to see the end.
    EXPECT_LE(io.lateReads(), 2 * std::max(threads, 1));
  }
}

TEST(PieceHasher, OffsetsBeyondFourGibibytes) {
  // A sparse file just over 4 GiB followed by a small one: the last piece starts 4 GiB into the
  // stream and takes its bytes from both files.
  TempDir dir;
  constexpr std::int64_t kHoleSize = std::int64_t{4} << 30;
  const std::string big = dir.Path("big");
  {
    platform::OutputFile out;
    ASSERT_TRUE(out.CreateOrTruncate(big));
  }
  std::filesystem::resize_file(big, kHoleSize + 5);
  {
    std::fstream tail(big, std::ios::in | std::ios::out | std::ios::binary);
    tail.seekp(kHoleSize);
    tail.write("abcde", 5);
  }
  dir.WriteFile("small", "fgh");
  const std::vector<ScanEntry> entries = {{.relativePath = "big", .size = kHoleSize + 5},
                                          {.relativePath = "small", .size = 3}};
  constexpr std::int32_t kPieceLength = 16 * 1024 * 1024;
  std::vector<Sha1Digest> hashes;
  AbortFlag abortFlag{0};
  ASSERT_TRUE(HashPieces(kPieceLength, dir.Path() + platform::kPathSeparator, entries, hashes,
                         nullptr, abortFlag));
  ASSERT_EQ(hashes.size(), std::size_t(kHoleSize / kPieceLength + 1));
  const std::string zeros(kPieceLength, '\0');
  const Sha1Digest zeroPiece = Sha1(zeros.data(), zeros.size());
  EXPECT_EQ(std::count(hashes.begin(), hashes.end() - 1, zeroPiece), kHoleSize / kPieceLength);
  EXPECT_EQ(hashes.back(), Sha1("abcdefgh", 8));
}

}  // namespace
}  // namespace seedcraft
