#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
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

struct Timing {
  double median;
  double fastest;
};

// Times every step once per round, the steps of a round one after the other, so that each
// meets the same state of the heap and the caches as the others.
inline std::vector<Timing> MeasureSideBySide(int rounds,
                                             const std::vector<std::function<void()>>& steps) {
  std::vector<std::vector<double>> times(steps.size());
  for (int round = 0; round <= rounds; ++round) {
    for (std::size_t step = 0; step < steps.size(); ++step) {
      const auto start = std::chrono::steady_clock::now();
      steps[step]();
      const auto elapsed = std::chrono::steady_clock::now() - start;
      if (round > 0) {  // the first round only warms up
        times[step].push_back(std::chrono::duration<double, std::milli>(elapsed).count());
      }
    }
  }
  std::vector<Timing> timings;
  for (std::vector<double>& series : times) {
    std::sort(series.begin(), series.end());
    timings.push_back({series[series.size() / 2], series.front()});
  }
  return timings;
}

inline void Print(const char* what, Timing timing) {
  std::printf("%-46s median %8.2f ms   fastest %8.2f ms\n", what, timing.median, timing.fastest);
}

}  // namespace seedcraft::bench
