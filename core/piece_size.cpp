#include "core/piece_size.h"

namespace seedcraft {

// Placeholder until the ladder lands.
std::int32_t ChoosePieceSize(std::int64_t) { return 65536; }

}  // namespace seedcraft
