// Loads torrents while large allocations fail; the small allocations of the test itself still
// succeed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/hex_text.h"
#include "core/sha1.h"
#include "core/torrent_info.h"
#include "core/torrent_loader.h"
#include "tests/support/failing_allocations.h"
#include "tests/support/temp_dir.h"

namespace seedcraft {
namespace {

std::string Pieces(int count) {
  return "6:pieces" + std::to_string(20 * count) + ":" + std::string(20 * count, '\x5a');
}

std::string Trackers(int count) {
  std::string list = "13:announce-listl";
  for (int i = 0; i < count; ++i) list += "l5:http:e";
  return list + "e";
}

// A torrent whose head keys come before "info", so that they are decoded before the info
// dictionary's allocations.
std::string Torrent(const std::string& head, int hashes) {
  return "d7:comment2:hi" + head + "4:infod6:lengthi" + std::to_string(16384 * hashes) +
         "e4:name1:a12:piece lengthi16384e" + Pieces(hashes) + "ee";
}

TEST(LoadOutOfMemory, LeavesTheCodeOfWhatCouldNotBeHad) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t failFrom;
    int granted;  // blocks of failFrom bytes or more that are still had
    LoadError error;
    bool keepsTheHead;  // what was decoded before the failure stays in the record
  };
  const Case cases[] = {
      // The buffer takes the file and its padding; nothing is decoded.
      {.what = "no memory for the file's buffer",
       .bytes = Torrent("", 200),
       .failFrom = 4000,
       .granted = 0,
       .error = LoadError::ReadNoMemory,
       .keepsTheHead = false},
      // 200 hashes of a 4 KB file need 4000 bytes, after the buffer's 4 KB.
      {.what = "no memory for the hash array",
       .bytes = Torrent("", 200),
       .failFrom = 4000,
       .granted = 1,
       .error = LoadError::NoMemoryForData,
       .keepsTheHead = true},
      // The tracker list outgrows the limit long before the file's 1.5 KB do.
      {.what = "no memory for a tracker",
       .bytes = Torrent(Trackers(150), 1),
       .failFrom = 2048,
       .granted = 0,
       .error = LoadError::NoMemoryForData,
       .keepsTheHead = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string path = dir.WriteFile("t.torrent", c.bytes);
    TorrentInfo record;
    testing::FailAllocationsFrom(c.failFrom, c.granted);
    const bool loaded = LoadTorrent(path, record);
    testing::FailAllocationsFrom(0);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(record.error, Code(c.error));
    EXPECT_EQ(record.errorFile, path);
    EXPECT_EQ(record.comment, c.keepsTheHead ? "hi" : "");
    EXPECT_TRUE(record.info.pieces.empty());
  }
}

// The bytes of a large "pieces" string are hashed before its hash array is had: a load that
// cannot have it still gives the hash of what the walk read, the info dictionary up to the string's
// length.
TEST(LoadOutOfMemory, TheInfoHashCoversOnlyWhatWasReadBeforeTheHashArrayFailed) {
  const std::string head =
      "d4:infod6:lengthi" + std::to_string(16384 * 100'000) + "e4:name1:a12:piece lengthi16384e";
  testing::TempDir dir;
  const std::string path = dir.WriteFile("t.torrent", head + Pieces(100'000) + "ee");
  TorrentInfo record;
  // The buffer is had; the 2 MB of the hash array are not.
  testing::FailAllocationsFrom(1'000'000, 1);
  const bool loaded = LoadTorrent(path, record);
  testing::FailAllocationsFrom(0);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(record.error, Code(LoadError::NoMemoryForData));
  EXPECT_TRUE(record.info.pieces.empty());
  const std::string read = head.substr(std::string("d4:info").size()) + "6:pieces";
  EXPECT_EQ(record.infoHash,
            ToHex(Sha1(reinterpret_cast<const std::uint8_t*>(read.data()), read.size())));
}

// Memory that runs out after a large "pieces" string, while its bytes are still being hashed on
// a thread of their own: the failure leaves the walk by an exception, which must wait for that
// thread on its way out, and the load fails with the code.
TEST(LoadOutOfMemory, AFailureAfterTheHashesEndsTheirHashingFirst) {
  constexpr int kHashes = 500'000;
  const std::string bytes = "d4:infod6:lengthi" + std::to_string(std::int64_t{16384} * kHashes) +
                            "e4:name1:a12:piece lengthi16384e" + Pieces(kHashes) +
                            "7:comment4000000:" + std::string(4'000'000, 'c') + "ee";
  testing::TempDir dir;
  const std::string path = dir.WriteFile("t.torrent", bytes);
  for (int run = 0; run < 5; ++run) {
    TorrentInfo record;
    // The buffer and the hash array are had; the comment's text is not.
    testing::FailAllocationsFrom(1'000'000, 2);
    const bool loaded = LoadTorrent(path, record);
    testing::FailAllocationsFrom(0);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(record.error, Code(LoadError::NoMemoryForData));
  }
}

}  // namespace
}  // namespace seedcraft
