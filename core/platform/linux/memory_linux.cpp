#include "core/platform/memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace seedcraft::platform {

void AdviseWholeWrite(void* start, std::size_t size) {
#ifdef MADV_HUGEPAGE
  // Only the large pages that lie wholly inside the range: the advice must not reach memory that
  // belongs to anything else.
  constexpr std::uintptr_t kLargePage = std::uintptr_t{1} << 21;
  const auto begin = reinterpret_cast<std::uintptr_t>(start);
  const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t end = (begin + size) & ~(kLargePage - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)start;
  (void)size;
#endif
}

}  // namespace seedcraft::platform
