// Times LoadTorrent on each file given: load_driver REPEATS FILE...; prints one JSON object per
// file with the times in seconds. Each load fills a fresh record whose release is not timed, and
// a second series loads into one reused record, as the editor does.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/timing.h"
#include "core/torrent_loader.h"

using seedcraft::bench::Median;
using seedcraft::bench::Seconds;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: load_driver REPEATS FILE...\n");
    return 64;
  }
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
