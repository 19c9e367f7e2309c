/*
 * Checks the two conversions that turn what the creator window holds into settings of a job: the
 * index of a piece size item into a length in bytes, and the tracker text into a list. Both tests
 * walk a table and go on after a mismatch, with the row's index or name in the message.
 */
#include "creator/creator_inputs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace seedcraft {
namespace {

// Items 1 to 10 double from 16 KiB to 8 MiB, so item 5 gives 16384 * 2^4 = 262144. Zero stands for
// the automatic choice: item 0 gives it, and so do the indexes just outside the list, -1 and 11.
TEST(PieceLengthForItem, EachItemStandsForItsSizeAndAnythingElseIsAutomatic) {
  const struct {
    int index;
    std::int32_t pieceLength;
  } cases[] = {
      {.index = -1, .pieceLength = 0},      {.index = 0, .pieceLength = 0},
      {.index = 1, .pieceLength = 16384},   {.index = 2, .pieceLength = 32768},
      {.index = 3, .pieceLength = 65536},   {.index = 4, .pieceLength = 131072},
      {.index = 5, .pieceLength = 262144},  {.index = 6, .pieceLength = 524288},
      {.index = 7, .pieceLength = 1048576}, {.index = 8, .pieceLength = 2097152},
      {.index = 9, .pieceLength = 4194304}, {.index = 10, .pieceLength = 8388608},
      {.index = 11, .pieceLength = 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PieceLengthForItem(c.index), c.pieceLength) << "index " << c.index;
  }
}

// A CR, an LF or the pair ends a line. Tabs go wherever they stand, spaces only at the ends, and a
// line left empty by that is dropped.
TEST(SplitTrackerText, KeepsEachNonEmptyLineCleanedInOrder) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> trackers;
  } cases[] = {
      {.name = "Windows breaks, spaces around, an empty line, a line of tabs",
       .text = "  http://a.example/announce  \r\n\r\n\t\t\r\nhttp://b.example/announce",
       .trackers = {"http://a.example/announce", "http://b.example/announce"}},
      {.name = "empty text", .text = "", .trackers = {}},
      {.name = "only line breaks and blanks", .text = "\r\n\n\r  \n\t\n", .trackers = {}},
      {.name = "a lone CR ends a line",
       .text = "udp://a:80\rudp://b:80",
       .trackers = {"udp://a:80", "udp://b:80"}},
      {.name = "three LFs in a row", .text = "a\n\n\nb", .trackers = {"a", "b"}},
      {.name = "trailing break", .text = "a\r\n", .trackers = {"a"}},
      {.name = "tabs inside are dropped, inner spaces kept",
       .text = "http://a/\tann ounce",
       .trackers = {"http://a/ann ounce"}},
      {.name = "duplicates kept in order", .text = "b\na\nb", .trackers = {"b", "a", "b"}},
      {.name = "UTF-8 passes unchanged",
       .text = " http://трекер.рф/announce ",
       .trackers = {"http://трекер.рф/announce"}},
  };
  for (const auto& c : cases) {
    // A fresh list for each row keeps trackers of an earlier row out of the comparison.
    std::vector<std::string> trackers;
    // Text without a single tracker is still a success, with an empty list.
    EXPECT_TRUE(SplitTrackerText(c.text, trackers)) << c.name;
    EXPECT_EQ(trackers, c.trackers) << c.name;
  }
}

}  // namespace
}  // namespace seedcraft
