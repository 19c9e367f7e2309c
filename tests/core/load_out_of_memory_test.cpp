// Loads torrents while large allocations fail; the small allocations of the test itself still
// succeed.
#include <gtest/gtest.h>

#include <string>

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
    LoadError error;
    bool keepsTheHead;  // what was decoded before the failure stays in the record
  };
  const Case cases[] = {
      // The buffer takes the file and its padding; nothing is decoded.
      {.what = "no memory for the file's buffer",
       .bytes = Torrent("", 200),
       .failFrom = 4000,
       .error = LoadError::ReadNoMemory,
       .keepsTheHead = false},
      // 200 hashes of a 4 KB file need about 12 KB.
      {.what = "no memory for the hash array",
       .bytes = Torrent("", 200),
       .failFrom = 8000,
       .error = LoadError::NoMemoryForData,
       .keepsTheHead = true},
      // The tracker list outgrows the limit long before the file's 1.5 KB do.
      {.what = "no memory for a tracker",
       .bytes = Torrent(Trackers(150), 1),
       .failFrom = 2048,
       .error = LoadError::NoMemoryForData,
       .keepsTheHead = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const std::string path = dir.WriteFile("t.torrent", c.bytes);
    TorrentInfo record;
    testing::FailAllocationsFrom(c.failFrom);
    const bool loaded = LoadTorrent(path, record);
    testing::FailAllocationsFrom(0);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(record.error, Code(c.error));
    EXPECT_EQ(record.errorFile, path);
    EXPECT_EQ(record.comment, c.keepsTheHead ? "hi" : "");
    EXPECT_TRUE(record.info.pieces.empty());
  }
}

}  // namespace
}  // namespace seedcraft
