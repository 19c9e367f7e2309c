#pragma once

#include <cstdint>

namespace seedcraft {

// The automatic piece length for content of `totalSize` bytes: a power of two, 64 KiB to 64 MiB.
std::int32_t ChoosePieceSize(std::int64_t totalSize);

}  // namespace seedcraft
