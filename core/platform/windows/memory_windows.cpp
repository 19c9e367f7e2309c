#include "core/platform/memory.h"

namespace seedcraft::platform {

// Windows gives large pages only to memory allocated as such, with a privilege that ordinary
// users lack; memory already allocated takes no hint.
void AdviseWholeWrite(void*, std::size_t) {}

}  // namespace seedcraft::platform
