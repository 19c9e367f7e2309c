// Piece hashing beside the machine's SHA-1 limit, in one process and one run:
//   hash_driver ROUNDS PIECE_LENGTH FILE...
// Each round times, one after the other, the all-core SHA-1 limit (one thread per processor,
// each digesting its own piece-sized buffer over and over, as `openssl speed -multi` does, for
// as many bytes as the content holds) and HashPieces over the files, with a progress callback
// that keeps the last call as the creation job's does. Prints the medians and fastest runs, the
// throughputs and hashing's share of the limit; the first round only warms up.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/timing.h"
#include "core/content_scanner.h"
#include "core/piece_hasher.h"
#include "core/platform/cpu.h"
#include "core/platform/files.h"
#include "core/sha1.h"

namespace {

using seedcraft::bench::Timing;

// The bytes of the SHA-1 digests of `total` bytes, cut into pieces, on `threads` threads that
// each go over their own buffer: no reads, no hand-over, only the digest and the cache.
void HashAtTheLimit(int threads, std::int64_t total, std::size_t pieceLength,
                    const std::vector<std::unique_ptr<std::uint8_t[]>>& buffers) {
  const std::int64_t pieces = (total + static_cast<std::int64_t>(pieceLength) - 1) /
                              static_cast<std::int64_t>(pieceLength);
  std::vector<std::uint8_t> sink(static_cast<std::size_t>(threads));
  std::vector<std::jthread> workers;  // joined before `sink` goes
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      const std::uint8_t* buffer = buffers[static_cast<std::size_t>(t)].get();
      std::uint8_t mixed = 0;
      for (std::int64_t piece = t; piece < pieces; piece += threads) {
        mixed ^= seedcraft::Sha1(buffer, pieceLength)[0];
      }
      sink[static_cast<std::size_t>(t)] = mixed;
    });
  }
}

double GigabytesPerSecond(std::int64_t bytes, double milliseconds) {
  return static_cast<double>(bytes) / milliseconds / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: hash_driver ROUNDS PIECE_LENGTH FILE...\n");
    return 64;
  }
  const int rounds = std::max(1, std::atoi(argv[1]));
  const auto pieceLength = static_cast<std::int32_t>(std::atol(argv[2]));
  if (pieceLength <= 0) {
    std::fprintf(stderr, "hash_driver: PIECE_LENGTH must be positive\n");
    return 64;
  }
  std::vector<seedcraft::ScanEntry> entries;
  for (int i = 3; i < argc; ++i) {
    const std::int64_t size = seedcraft::platform::QueryFileSize(argv[i]);
    if (size < 0) {
      std::fprintf(stderr, "hash_driver: %s is not a file\n", argv[i]);
      return 1;
    }
    entries.push_back({.relativePath = argv[i], .size = size});
  }
  const std::int64_t total = seedcraft::SumFileSizes(entries);
  const int processors = seedcraft::platform::UsableProcessorCount();

  std::vector<std::unique_ptr<std::uint8_t[]>> buffers;
  for (int t = 0; t < processors; ++t) {
    buffers.push_back(std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(pieceLength)));
    std::fill_n(buffers.back().get(), pieceLength, static_cast<std::uint8_t>(t * 37 + 11));
  }

  const seedcraft::AbortFlag abortFlag{0};
  std::vector<seedcraft::Sha1Digest> hashes;
  float lastPercent = 0.0f;
  std::string lastText;
  const seedcraft::ProgressCallback progress = [&](const std::string& text, float percent) {
    lastText = text;
    lastPercent = percent;
  };
  bool hashed = true;
  const std::vector<Timing> timings = seedcraft::bench::MeasureSideBySide(
      rounds, {[&] { HashAtTheLimit(processors, total, static_cast<std::size_t>(pieceLength),
                                    buffers); },
               [&] {
                 hashed = seedcraft::HashPieces(pieceLength, std::string(), entries, hashes,
                                                progress, abortFlag) &&
                          hashed;
               }});
  if (!hashed || lastPercent != 100.0f) {
    std::fprintf(stderr, "hash_driver: hashing failed\n");
    return 1;
  }
  std::printf("%d processors, %.0f MiB, piece length %d, median of %d rounds\n", processors,
              static_cast<double>(total) / (1 << 20), pieceLength, rounds);
  seedcraft::bench::Print("SHA-1 limit (all processors, hot buffers)", timings[0]);
  seedcraft::bench::Print("HashPieces", timings[1]);
  std::printf("limit %.2f GB/s, HashPieces %.2f GB/s: %.2f of the limit\n",
              GigabytesPerSecond(total, timings[0].median),
              GigabytesPerSecond(total, timings[1].median),
              timings[0].median / timings[1].median);
  return 0;
}
