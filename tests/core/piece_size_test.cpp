/*
 * Pins the choice of a piece length by content size, and the step to the next longer one, to a
 * single ladder of doublings from 65536 to 67108864.
 */
#include "core/piece_size.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace seedcraft {
namespace {

TEST(PieceSize, ClimbsTheLadderAtEachBoundary) {
  struct Case {
    std::int64_t totalSize;
    std::int32_t pieceSize;
  };
  // A rung gives way at a whole number of its own pieces: 1001 up to 2097152 (65'601'536 = 1001 *
  // 65536), 4001 for the next two, then 8001 and 10001. One byte less stays on the rung; zero and
  // negative sizes get the lowest.
  const Case cases[] = {
      {.totalSize = INT64_MIN, .pieceSize = 65536},
      {.totalSize = -1, .pieceSize = 65536},
      {.totalSize = 0, .pieceSize = 65536},
      {.totalSize = 1, .pieceSize = 65536},
      {.totalSize = 65'601'535, .pieceSize = 65536},
      {.totalSize = 65'601'536, .pieceSize = 131072},
      {.totalSize = 131'203'071, .pieceSize = 131072},
      {.totalSize = 131'203'072, .pieceSize = 262144},
      {.totalSize = 262'406'144, .pieceSize = 524288},
      {.totalSize = 524'812'288, .pieceSize = 1048576},
      {.totalSize = 1'049'624'575, .pieceSize = 1048576},
      {.totalSize = 1'049'624'576, .pieceSize = 2097152},
      {.totalSize = 2'099'249'151, .pieceSize = 2097152},
      {.totalSize = 2'099'249'152, .pieceSize = 4194304},
      {.totalSize = 16'781'410'303, .pieceSize = 4194304},
      {.totalSize = 16'781'410'304, .pieceSize = 8388608},
      {.totalSize = 33'562'820'608, .pieceSize = 16777216},
      {.totalSize = 134'234'505'216, .pieceSize = 33554432},
      {.totalSize = 335'577'874'431, .pieceSize = 33554432},
      {.totalSize = 335'577'874'432, .pieceSize = 67108864},
      {.totalSize = INT64_MAX, .pieceSize = 67108864},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChoosePieceSize(c.totalSize), c.pieceSize) << c.totalSize;
  }
}

TEST(PieceSize, LargerSizesClimbTheSameLadderToItsTop) {
  std::int32_t size = ChoosePieceSize(1);
  std::int32_t previous = 0;
  int rungs = 1;
  // Zero means there is no larger length, which ends the walk at the top rung.
  while (const std::int32_t larger = LargerPieceSize(size)) {
    EXPECT_EQ(larger, 2 * size);
    previous = size;
    size = larger;
    ++rungs;
  }
  // Ten doublings from 65536 reach 67108864, so eleven rungs with the starting one.
  EXPECT_EQ(rungs, 11);
  EXPECT_EQ(size, ChoosePieceSize(INT64_MAX));
  EXPECT_EQ(previous, 33554432);
  // A length between rungs, or a chosen one below the ladder, climbs to the next rung.
  EXPECT_EQ(LargerPieceSize(16384), 65536);
  EXPECT_EQ(LargerPieceSize(100000), 131072);
  // One below the top still has a rung above it, so the answer is not yet zero.
  EXPECT_EQ(LargerPieceSize(67108863), 67108864);
}

}  // namespace
}  // namespace seedcraft
