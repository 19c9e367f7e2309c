#include <windows.h>

#include <bit>

#include "core/platform/cpu.h"

namespace seedcraft::platform {

int UsableProcessorCount() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    // An unrestricted process may run on every processor group, which one mask cannot show.
    if (process != system) {
      return std::popcount(static_cast<unsigned long long>(process));
    }
  }
  const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return count > 0 ? static_cast<int>(count) : 1;
}

}  // namespace seedcraft::platform
