// Times LoadTorrent on each file given: load_driver REPEATS FILE...; prints one JSON object per
// file with the times in seconds. Each load fills a fresh record whose release is not timed, and
// a second series loads into one reused record, as the editor does.
// load_driver peak FILE loads the file once and prints the memory the load added at its peak, in
// MiB: measured in a process of its own, whose heap holds nothing freed by earlier loads.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/process_memory.h"
#include "bench/timing.h"
#include "core/torrent_loader.h"

using seedcraft::bench::Median;
using seedcraft::bench::Seconds;

namespace {

int PrintPeak(const char* file) {
  const double before = seedcraft::bench::MemoryMiB();
  seedcraft::bench::ResetPeakMemory();
  seedcraft::TorrentInfo record;
  if (!seedcraft::LoadTorrent(file, record)) return 1;
  std::printf("{\"peakMiB\": %.1f}\n", seedcraft::bench::PeakMemoryMiB() - before);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: load_driver REPEATS FILE... | load_driver peak FILE\n");
    return 64;
  }
  if (std::strcmp(argv[1], "peak") == 0) return PrintPeak(argv[2]);
  const int repeats = std::max(1, std::atoi(argv[1]));
  for (int i = 2; i < argc; ++i) {
    std::vector<double> fresh;
    std::vector<double> reused;
    seedcraft::TorrentInfo kept;
    for (int r = 0; r < repeats; ++r) {
      auto record = std::make_unique<seedcraft::TorrentInfo>();
      const auto start = std::chrono::steady_clock::now();
      const bool ok = seedcraft::LoadTorrent(argv[i], *record);
      fresh.push_back(Seconds(std::chrono::steady_clock::now() - start));
      if (!ok) {
        std::fprintf(stderr, "%s: load failed with code %d\n", argv[i], record->error);
        return 1;
      }
      const auto again = std::chrono::steady_clock::now();
      seedcraft::LoadTorrent(argv[i], kept);
      reused.push_back(Seconds(std::chrono::steady_clock::now() - again));
    }
    std::printf("{\"file\": \"%s\", \"fresh\": %.6f, \"freshMin\": %.6f, \"reused\": %.6f}\n",
                argv[i], Median(fresh), *std::min_element(fresh.begin(), fresh.end()),
                Median(reused));
  }
  return 0;
}
