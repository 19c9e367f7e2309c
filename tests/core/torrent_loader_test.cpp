/*
 * Feeds the torrent loader small bencoded files made from string templates and checks the record
 * it fills in. The helpers compose the bytes, a temporary folder holds them as a file, and the
 * tests read back the result, the error code and the decoded fields. The first tests cover a good
 * load and the ways a file can fail to be read; the later ones cover the tracker list, the checks
 * on lengths and hash counts, and what stays in the record after a refusal.
 */
#include "core/torrent_loader.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

#include "core/platform/files.h"
#include "tests/support/temp_dir.h"

namespace seedcraft {
namespace {

// The number before the colon counts bytes, so Pieces(2) gives "6:pieces40:" and 40 filler bytes.
// The filler is the digest of nothing in particular: a torrent loads without its content, so the
// number of hashes is what counts here.
std::string Pieces(int count) {
  return "6:pieces" + std::to_string(20 * count) + ":" + std::string(20 * count, '\x5a');
}

// A single-file torrent: the head keys come before "info" in the top-level dictionary.
std::string SingleFile(std::int64_t length, int pieceLength, int hashes,
                       const std::string& head = "") {
  // The final "ee" closes the info dictionary and then the top-level one. A head has to consist of
  // complete key and value pairs, since it is pasted in directly after the opening "d".
  return "d" + head + "4:infod6:lengthi" + std::to_string(length) +
         "e4:name5:a.txt12:piece lengthi" + std::to_string(pieceLength) + "e" + Pieces(hashes) +
         "ee";
}

// A multi-file torrent from the bencoded file dictionaries.
std::string MultiFile(const std::string& files, int pieceLength, int hashes) {
  // The files argument is one or more dictionaries run together without separators; the "l" before
  // and the "e" after it make them a list. The folder is named "top" in every torrent made here.
  return "d4:infod5:filesl" + files + "e4:name3:top12:piece lengthi" + std::to_string(pieceLength) +
         "e" + Pieces(hashes) + "ee";
}

// Keeps the record next to the answer, so that a test can look at the error code after a refused
// load too.
struct Loaded {
  bool ok;
  TorrentInfo record;
};

// Suits tests that care about the bytes alone. The path is chosen in here and not handed back, so
// tests that compare errorFile write their own file.
Loaded Load(const std::string& bytes) {
  testing::TempDir dir;
  Loaded loaded{false, {}};
  loaded.ok = LoadTorrent(dir.WriteFile("t.torrent", bytes), loaded.record);
  return loaded;
}

TEST(TorrentLoader, LoadsASingleFileTorrent) {
  testing::TempDir dir;
  const std::string bytes =
      SingleFile(20000, 16384, 2,
                 "8:announce5:http:13:announce-listll5:http:ee7:comment3:abc10:created by2:me"
                 "13:creation datei1316510044e");
  TorrentInfo record;
  // A value the file also sets: the load has to replace it with "abc", not add to it.
  record.comment = "from an earlier load";
  ASSERT_TRUE(LoadTorrent(dir.WriteFile("t.torrent", bytes), record));
  EXPECT_EQ(record.error, 0);
  EXPECT_TRUE(record.errorFile.empty());
  EXPECT_EQ(record.announce, "http:");
  // The main tracker is already in the list, so the merge does not enter it a second time.
  EXPECT_EQ(record.announceList, std::vector<std::string>{"http:"});
  EXPECT_EQ(record.comment, "abc");
  EXPECT_EQ(record.createdBy, "me");
  EXPECT_EQ(record.creationDate, 1316510044);
  EXPECT_EQ(record.multiFile, 0);
  // 20000 bytes are one full piece of 16384 and a rest of 3616, hence the two hashes in the file.
  EXPECT_EQ(record.info.totalLength, 20000);
  EXPECT_EQ(record.info.pieceLength, 16384);
  ASSERT_EQ(record.info.files.size(), 1u);
  // A single file's name becomes the one part of its path, and the folder name stays empty.
  EXPECT_EQ(record.info.files[0].path, std::vector<std::string>{"a.txt"});
  EXPECT_TRUE(record.info.name.empty());
  EXPECT_EQ(record.infoHash.size(), 40u);

  // A failing load resets what the last one left.
  EXPECT_FALSE(LoadTorrent(dir.Path("missing.torrent"), record));
  EXPECT_TRUE(record.comment.empty());
  EXPECT_TRUE(record.info.files.empty());
  EXPECT_TRUE(record.info.pieces.empty());
  EXPECT_EQ(record.encoding, TextEncoding::Utf8);
}

TEST(TorrentLoader, FileErrorsLeaveTheResetRecordWithTheCodeAndPath) {
  testing::TempDir dir;
  const std::string folder = dir.MakeFolder("folder");
  const std::string empty = dir.WriteFile("empty.torrent", "");
  // One byte more than the size that ReadsAFileOfTheLargestSize loads, so the two tests fix the
  // limit from both sides.
  const std::string tooLarge = dir.WriteFile("large.torrent", std::string(20'000'000, 'd'));
#ifndef _WIN32
  // Nothing writes into the pipe: the open must not wait for a writer. Windows has no FIFO in
  // its file system.
  const std::string pipe = dir.Path("pipe.torrent");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
#endif
  struct Case {
    std::string path;
    LoadError error;
  };
  const Case cases[] = {
      {.path = dir.Path("missing.torrent"), .error = LoadError::OpenFailed},
      {.path = folder, .error = LoadError::OpenFailed},
      {.path = empty, .error = LoadError::BadFileSize},
      {.path = tooLarge, .error = LoadError::BadFileSize},
#ifndef _WIN32
      {.path = pipe, .error = LoadError::BadFileSize},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TorrentInfo record;
    EXPECT_FALSE(LoadTorrent(c.path, record));
    EXPECT_EQ(record.error, Code(c.error));
    EXPECT_EQ(record.errorFile, c.path);
    EXPECT_TRUE(record.infoHash.empty());
  }
}

TEST(TorrentLoader, ReadsAFileOfTheLargestSize) {
  const std::string head = SingleFile(20000, 16384, 2);
  const std::string prefix = "d3:pad";
  const std::string rest = head.substr(1);  // the info pair and the closing "e"
  // The padding's own length prefix counts towards the size, and the 9 stands for eight digits and
  // a colon. Here the prefix has 6 bytes and the rest 110, so the padding is 19,999,874 bytes,
  // which indeed takes eight digits; the assertion below catches a template change that breaks
  // this.
  std::size_t padding = 19'999'999 - prefix.size() - rest.size() - 9;  // "NNNNNNNN:"
  const std::string bytes =
      prefix + std::to_string(padding) + ":" + std::string(padding, ' ') + rest;
  ASSERT_EQ(bytes.size(), 19'999'999u);
  const Loaded loaded = Load(bytes);
  EXPECT_TRUE(loaded.ok);
  EXPECT_EQ(loaded.record.info.totalLength, 20000);
}

// Replaces the read alone and leaves the other file calls to the base class, so the load gets as
// far as reading before it fails.
class FailingReads : public platform::FileIo {
 public:
  explicit FailingReads(std::int64_t answer) : answer_(answer) {}
  std::int64_t Read(platform::NativeHandle, void*, std::size_t,
                    platform::FileError& error) override {
    error = platform::FileError::Failed;
    return answer_;
  }

 private:
  std::int64_t answer_;
};

TEST(TorrentLoader, AShortOrFailedReadIsReadFailed) {
  testing::TempDir dir;
  const std::string path = dir.WriteFile("t.torrent", SingleFile(1, 16384, 1));
  for (const std::int64_t answer : {std::int64_t{-1}, std::int64_t{0}}) {
    FailingReads io(answer);
    // Declared after the io object it installs, so it is destroyed first and the replacement does
    // not outlive its object.
    platform::ScopedFileIo scoped(io);
    TorrentInfo record;
    EXPECT_FALSE(LoadTorrent(path, record));
    EXPECT_EQ(record.error, Code(LoadError::ReadFailed));
    EXPECT_EQ(record.errorFile, path);
  }
}

TEST(TorrentLoader, MainTrackerIsMergedIntoTheList) {
  struct Case {
    std::string head;
    std::vector<std::string> list;
  };
  // The tiers are flattened in order, and the main tracker goes to the front unless the list
  // already has it. In the second case "C" is found and keeps its last place; in the third "a" and
  // "A" count as different, because the comparison minds the letter case.
  const Case cases[] = {
      {.head = "8:announce1:A13:announce-listll1:Bel1:Cee", .list = {"A", "B", "C"}},
      {.head = "8:announce1:C13:announce-listll1:Bel1:Cee", .list = {"B", "C"}},
      {.head = "8:announce1:a13:announce-listll1:Aee", .list = {"a", "A"}},
      {.head = "8:announce1:A", .list = {"A"}},
      {.head = "13:announce-listll1:Bee", .list = {"B"}},
      {.head = "", .list = {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    const Loaded loaded = Load(SingleFile(1, 16384, 1, c.head));
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.record.announceList, c.list);
  }
}

TEST(TorrentLoader, Validation) {
  const std::string file = "d6:lengthi100e4:pathl1:xee";
  struct Case {
    std::string name;
    std::string bytes;
    bool ok;
  };
  // 32768 bytes fill exactly two pieces of 16384; one hash more is tolerated, which is also why an
  // empty file may have one, but one too few or two too many is refused. The 16383 case has a
  // fitting hash count, so the piece length itself is what fails. The two lengths of 2^62 add up
  // to 2^63, one past the largest signed 64-bit value.
  const Case cases[] = {
      {.name = "two hashes for 32768 bytes", .bytes = SingleFile(32768, 16384, 2), .ok = true},
      {.name = "three hashes", .bytes = SingleFile(32768, 16384, 3), .ok = true},
      {.name = "one hash", .bytes = SingleFile(32768, 16384, 1), .ok = false},
      {.name = "four hashes", .bytes = SingleFile(32768, 16384, 4), .ok = false},
      {.name = "piece length 16383", .bytes = SingleFile(16383, 16383, 1), .ok = false},
      {.name = "negative piece length", .bytes = SingleFile(1, -16384, 1), .ok = false},
      {.name = "empty file", .bytes = SingleFile(0, 16384, 1), .ok = true},
      {.name = "no hashes",
       .bytes = "d4:infod6:lengthi1e4:name1:a12:piece lengthi16384eee",
       .ok = false},
      {.name = "no info dictionary",
       .bytes = "d6:lengthi1e4:name1:a12:piece lengthi16384e" + Pieces(1) + "e",
       .ok = false},
      {.name = "no files",
       .bytes = "d4:infod12:piece lengthi16384e" + Pieces(1) + "ee",
       .ok = false},
      {.name = "one file in a folder", .bytes = MultiFile(file, 16384, 1), .ok = true},
      {.name = "an earlier file without a path",
       .bytes = MultiFile("d6:lengthi1ee" + file, 16384, 1),
       .ok = true},
      {.name = "the last file without a path",
       .bytes = MultiFile(file + "d6:lengthi1ee", 16384, 1),
       .ok = false},
      {.name = "two single files",
       .bytes =
           "d4:infod6:lengthi1e4:name1:a1:xle4:name1:b12:piece lengthi16384e" + Pieces(1) + "ee",
       .ok = false},
      {.name = "lengths whose sum does not fit",
       .bytes = MultiFile("d6:lengthi4611686018427387904e4:pathl1:xee"
                          "d6:lengthi4611686018427387904e4:pathl1:yee",
                          16384, 1),
       .ok = false},
      {.name = "info after a unicode encoding",
       .bytes = SingleFile(1, 16384, 1, "8:encoding7:unicode"),
       .ok = false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loaded loaded = Load(c.bytes);
    EXPECT_EQ(loaded.ok, c.ok);
    EXPECT_EQ(loaded.record.error, c.ok ? 0 : Code(LoadError::BadStructure));
  }
}

// The line feed after the closing "e" is what spoils the structure. By then the fields have been
// decoded, so the comment and the file remain, but the tracker merge belongs to a successful load
// and the list stays empty.
TEST(TorrentLoader, ABadStructureKeepsWhatWasDecodedAndMergesNothing) {
  testing::TempDir dir;
  const std::string path =
      dir.WriteFile("t.torrent", SingleFile(1, 16384, 1, "8:announce1:A7:comment2:hi") + "\n");
  TorrentInfo record;
  EXPECT_FALSE(LoadTorrent(path, record));
  EXPECT_EQ(record.error, Code(LoadError::BadStructure));
  EXPECT_EQ(record.errorFile, path);
  EXPECT_EQ(record.comment, "hi");
  EXPECT_EQ(record.info.files.size(), 1u);
  EXPECT_TRUE(record.announceList.empty());
}

}  // namespace
}  // namespace seedcraft
