#pragma once

#include <cstddef>
#include <functional>

namespace seedcraft {

// Splits [0, count) into contiguous ranges of at least `minPerThread` items (at most one range per
// core, and no more than 8) and runs `work(first, last)` for each: one range on the calling thread,
// the others on threads of their own. Returns when every range is done. A range whose thread
// cannot be started runs on the calling thread. `work` must not throw.
void ForEachRange(std::size_t count, std::size_t minPerThread,
                  const std::function<void(std::size_t first, std::size_t last)>& work);

}  // namespace seedcraft
