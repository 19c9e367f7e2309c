// Times a save as the editor makes one: write_driver REPEATS FILE...; each repeat loads FILE and
// writes the record back over it. Prints one JSON object per file with the medians, in seconds,
// of the whole save and of WriteTorrent alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/timing.h"
#include "core/torrent_loader.h"
#include "core/torrent_writer.h"

using seedcraft::bench::Median;
using seedcraft::bench::Seconds;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: write_driver REPEATS FILE...\n");
    return 64;
  }
  const int repeats = std::max(1, std::atoi(argv[1]));
  for (int i = 2; i < argc; ++i) {
    std::vector<double> saves;
    std::vector<double> writes;
    seedcraft::TorrentInfo record;
    for (int r = 0; r < repeats; ++r) {
      const auto start = std::chrono::steady_clock::now();
      if (!seedcraft::LoadTorrent(argv[i], record)) {
        std::fprintf(stderr, "%s: load failed with code %d\n", argv[i], record.error);
        return 1;
      }
      const auto loaded = std::chrono::steady_clock::now();
      if (!seedcraft::WriteTorrent(argv[i], record)) {
        std::fprintf(stderr, "%s: write failed\n", argv[i]);
        return 1;
      }
      const auto end = std::chrono::steady_clock::now();
      saves.push_back(Seconds(end - start));
      writes.push_back(Seconds(end - loaded));
    }
    std::printf("{\"file\": \"%s\", \"save\": %.6f, \"write\": %.6f}\n", argv[i], Median(saves),
                Median(writes));
  }
  return 0;
}
