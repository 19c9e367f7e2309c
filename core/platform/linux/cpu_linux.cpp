#include "core/platform/cpu.h"

#include <sched.h>

#include <thread>

namespace seedcraft::platform {

int UsableProcessorCount() {
#ifdef __linux__
  // hardware_concurrency counts every online processor, also those a `taskset` or a container's
  // cpuset keeps this process off.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) {
      return count;
    }
  }
#endif
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? static_cast<int>(count) : 1;
}

}  // namespace seedcraft::platform
