// Times ScanContent alone on a folder: scan_driver ROUNDS FOLDER. Prints the number of files
// found, the median and the fastest wall time in seconds, as one JSON object.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/timing.h"
#include "core/content_scanner.h"

using seedcraft::bench::Median;
using seedcraft::bench::Seconds;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: scan_driver ROUNDS FOLDER\n");
    return 64;
  }
  const int rounds = std::max(1, std::atoi(argv[1]));
  const std::string folder = argv[2];
  std::vector<double> times;
  std::size_t found = 0;
  for (int round = 0; round < rounds; ++round) {
    std::vector<seedcraft::ScanEntry> entries;
    const seedcraft::AbortFlag abortFlag{0};
    const auto start = std::chrono::steady_clock::now();
    if (!seedcraft::ScanContent(folder, "", 0, entries, abortFlag)) {
      std::fprintf(stderr, "%s: out of memory\n", folder.c_str());
      return 1;
    }
    times.push_back(Seconds(std::chrono::steady_clock::now() - start));
    found = entries.size();
  }
  std::printf("{\"files\": %zu, \"median\": %.6f, \"fastest\": %.6f}\n", found, Median(times),
              *std::min_element(times.begin(), times.end()));
  return 0;
}
