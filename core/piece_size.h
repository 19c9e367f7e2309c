#pragma once

#include <cstdint>

namespace seedcraft {

// The automatic piece length for content of `totalSize` bytes: a power of two, 64 KiB to 64 MiB.
std::int32_t ChoosePieceSize(std::int64_t totalSize);

// The smallest automatic piece length above `pieceLength`, for content whose .torrent file would
// otherwise be too large; 0 when `pieceLength` is already the largest.
std::int32_t LargerPieceSize(std::int32_t pieceLength);

}  // namespace seedcraft
