#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// What the benchmark drivers share: durations in seconds and the median of a series.
namespace seedcraft::bench {

inline double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace seedcraft::bench
