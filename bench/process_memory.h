#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// The benchmark process's own memory, as Linux counts it, in MiB.
namespace seedcraft::bench {

// The value of one "Name:   123 kB" line of /proc/self/status.
inline double StatusMiB(const char* name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(name, 0) == 0) {
      return std::atof(line.c_str() + std::char_traits<char>::length(name)) / 1024.0;
    }
  }
  return -1;
}

inline double MemoryMiB() { return StatusMiB("VmRSS:"); }

// The resident memory at its peak since the last ResetPeakMemory.
inline double PeakMemoryMiB() { return StatusMiB("VmHWM:"); }

inline void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace seedcraft::bench
