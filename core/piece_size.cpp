/*
 * Both functions walk one ladder of ascending sizes and return the first rung that fits, so its
 * order decides the answer.
 */
#include "core/piece_size.h"

namespace seedcraft {
namespace {

struct Rung {
  std::int32_t size;
  std::int64_t maxPieces;  // full pieces; a partial last piece does not count
};

constexpr Rung kLadder[] = {
    {65536, 1000},   {131072, 1000},  {262144, 1000},  {524288, 1000},   {1048576, 1000},
    {2097152, 1000}, {4194304, 4000}, {8388608, 4000}, {16777216, 8000}, {33554432, 10000},
};

constexpr std::int32_t kSmallest = 65536;
constexpr std::int32_t kLargest = 67108864;

}  // namespace

std::int32_t ChoosePieceSize(std::int64_t totalSize) {
  if (totalSize <= 0) {
    return kSmallest;
  }
  for (const Rung& rung : kLadder) {
    // The division drops a partial piece: 65601535 bytes give 1000 and stay at 65536, one byte
    // more gives 1001 and moves on to 131072.
    if (totalSize / rung.size <= rung.maxPieces) {
      return rung.size;
    }
  }
  return kLargest;
}

std::int32_t LargerPieceSize(std::int32_t pieceLength) {
  for (const Rung& rung : kLadder) {
    if (rung.size > pieceLength) {
      return rung.size;
    }
  }
  return pieceLength < kLargest ? kLargest : 0;
}

}  // namespace seedcraft
