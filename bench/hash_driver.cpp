// Piece hashing beside the machine's limits, in one process and one run:
//   hash_driver ROUNDS PIECE_LENGTH FILE...
// Each round times, one after the other, on one thread per processor:
//   - the SHA-1 limit: each thread digests its own piece-sized buffer, hot in its cache, as
//     `openssl speed -multi` does, for as many bytes as the content holds;
//   - the page-cache limit: the content read with ReadAt in reads of kPieceReadSize into a buffer
//     per thread and digested piece by piece, in batches as HashPieces takes them, with nothing
//     else (no order, no hand-over, no progress): what reading and hashing cost together;
//   - the read copy alone: the same reads, not digested;
//   - memory reads: a buffer far larger than the caches summed, read and not digested;
//   - HashPieces over the files, with a progress callback that keeps the last call as the
//     creation job's does.
// The threads of each limit take their work piece by piece from a shared counter, so that a
// thread slowed by other work on the machine does not hold up the end, as HashPieces' do. Prints
// the medians and fastest runs, the throughputs and HashPieces' share of each limit; the first
// round only warms up.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/timing.h"
#include "core/content_scanner.h"
#include "core/piece_hasher.h"
#include "core/piece_reader.h"
#include "core/piece_workers.h"
#include "core/platform/cpu.h"
#include "core/platform/files.h"
#include "core/sha1.h"

namespace {

using seedcraft::bench::Timing;

// Memory read by the bandwidth step: many times the last-level cache of any machine this runs on.
constexpr std::size_t kMemoryBytes = std::size_t{512} << 20;

// Runs `work(unit, thread)` for units [0, units) on `threads` threads that take the next unit as
// they finish one.
void ShareOut(int threads, std::int64_t units,
              const std::function<std::uint64_t(std::int64_t unit, int thread)>& work) {
  std::atomic<std::int64_t> next{0};
  std::atomic<std::uint64_t> sink{0};
  {
    std::vector<std::jthread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) {
      workers.emplace_back([&, t] {
        std::uint64_t mixed = 0;
        for (std::int64_t unit = next++; unit < units; unit = next++) {
          mixed += work(unit, t);
        }
        sink += mixed;
      });
    }
  }
  if (sink.load() == 1) {  // keeps the work from being optimised away
    std::puts("");
  }
}

struct Buffers {
  std::vector<std::unique_ptr<std::uint8_t[]>> perThread;
  std::uint8_t* operator[](int thread) const {
    return perThread[static_cast<std::size_t>(thread)].get();
  }
};

Buffers MakeBuffers(int threads, std::size_t size) {
  Buffers buffers;
  for (int t = 0; t < threads; ++t) {
    buffers.perThread.push_back(std::make_unique<std::uint8_t[]>(size));
    std::fill_n(buffers.perThread.back().get(), size, static_cast<std::uint8_t>(t * 37 + 11));
  }
  return buffers;
}

// The content as one list of files opened once, each read by every thread with ReadAt.
struct OpenContent {
  std::vector<seedcraft::platform::InputFile> files;
  std::vector<std::int64_t> sizes;
};

// Reads the `piecesPerUnit` pieces from piece `unit * piecesPerUnit` on, file after file, into
// `buffer` in reads of kPieceReadSize, and digests each piece with `hasher` unless it is null:
// the reads and digests HashPieces makes of a batch, without its bookkeeping.
std::uint64_t ReadUnit(OpenContent& content, std::int64_t unit, std::int64_t piecesPerUnit,
                       std::int64_t pieceLength, std::uint8_t* buffer,
                       seedcraft::Sha1Hasher* hasher) {
  std::int64_t begin = unit * piecesPerUnit * pieceLength;
  const std::int64_t end = begin + piecesPerUnit * pieceLength;
  std::int64_t pieceEnd = begin + pieceLength;
  std::uint64_t mixed = 0;
  std::int64_t fileBegin = 0;
  for (std::size_t f = 0; f < content.files.size() && begin < end; ++f) {
    const std::int64_t fileEnd = fileBegin + content.sizes[f];
    for (; begin < std::min(end, fileEnd);) {
      const auto want = static_cast<std::size_t>(
          std::min<std::int64_t>(std::min(end, fileEnd) - begin, seedcraft::kPieceReadSize));
      const std::int64_t got = content.files[f].ReadAt(buffer, want, begin - fileBegin);
      if (got <= 0) {
        std::fprintf(stderr, "hash_driver: read failed\n");
        std::exit(1);
      }
      mixed += buffer[0];
      for (std::int64_t at = 0; hasher != nullptr && at < got;) {
        const std::int64_t take = std::min(got - at, pieceEnd - (begin + at));
        hasher->Update(buffer + at, static_cast<std::size_t>(take));
        at += take;
        if (begin + at == pieceEnd) {
          mixed += hasher->Finish()[0];
          pieceEnd += pieceLength;
        }
      }
      begin += got;
    }
    fileBegin = fileEnd;
  }
  if (hasher != nullptr && begin < pieceEnd && begin > pieceEnd - pieceLength) {
    mixed += hasher->Finish()[0];  // the short last piece
  }
  return mixed;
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
  OpenContent content;
  for (int i = 3; i < argc; ++i) {
    const std::int64_t size = seedcraft::platform::QueryFileSize(argv[i]);
    seedcraft::platform::InputFile file;
    if (size < 0 || !file.Open(argv[i])) {
      std::fprintf(stderr, "hash_driver: %s is not a file\n", argv[i]);
      return 1;
    }
    entries.push_back({.relativePath = argv[i], .size = size});
    content.files.push_back(std::move(file));
    content.sizes.push_back(size);
  }
  const std::int64_t total = seedcraft::SumFileSizes(entries);
  const std::int64_t pieces = (total + pieceLength - 1) / pieceLength;
  const int processors = seedcraft::platform::UsableProcessorCount();
  // The reading limits take pieces as HashPieces' batches hold them.
  const std::int64_t piecesPerUnit =
      std::max<std::int64_t>(1, seedcraft::kBatchBytes / pieceLength);
  const std::int64_t units = (pieces + piecesPerUnit - 1) / piecesPerUnit;
  const Buffers hot = MakeBuffers(processors, static_cast<std::size_t>(pieceLength));
  const Buffers reads = MakeBuffers(processors, seedcraft::kPieceReadSize);
  std::vector<std::unique_ptr<seedcraft::Sha1Hasher>> hashers;
  hashers.reserve(static_cast<std::size_t>(processors));
  for (int t = 0; t < processors; ++t) {
    hashers.push_back(std::make_unique<seedcraft::Sha1Hasher>());
  }
  const auto memory = std::make_unique<std::uint64_t[]>(kMemoryBytes / 8);
  std::fill_n(memory.get(), kMemoryBytes / 8, std::uint64_t{3});
  // Memory is read in units of a MiB, and as often over as the content is long.
  constexpr std::int64_t kMemoryUnit = 1 << 20;
  const std::int64_t memoryUnits = (total + kMemoryUnit - 1) / kMemoryUnit;
  constexpr std::int64_t kUnitsInMemory = static_cast<std::int64_t>(kMemoryBytes) / kMemoryUnit;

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
      rounds,
      {[&] {
         ShareOut(processors, pieces, [&](std::int64_t, int thread) {
           return std::uint64_t{
               seedcraft::Sha1(hot[thread], static_cast<std::size_t>(pieceLength))[0]};
         });
       },
       [&] {
         ShareOut(processors, units, [&](std::int64_t unit, int thread) {
           return ReadUnit(content, unit, piecesPerUnit, pieceLength, reads[thread],
                           hashers[static_cast<std::size_t>(thread)].get());
         });
       },
       [&] {
         ShareOut(processors, units, [&](std::int64_t unit, int thread) {
           return ReadUnit(content, unit, piecesPerUnit, pieceLength, reads[thread], nullptr);
         });
       },
       [&] {
         ShareOut(processors, memoryUnits, [&](std::int64_t unit, int) {
           const std::uint64_t* words = memory.get() + (unit % kUnitsInMemory) * (kMemoryUnit / 8);
           std::uint64_t sum = 0;
           for (std::int64_t i = 0; i < kMemoryUnit / 8; ++i) {
             sum += words[i];
           }
           return sum;
         });
       },
       [&] {
         hashed = seedcraft::HashPieces(pieceLength, std::string(), entries, hashes, progress,
                                        abortFlag) &&
                  hashed;
       }});
  if (!hashed || lastPercent != 100.0f) {
    std::fprintf(stderr, "hash_driver: hashing failed\n");
    return 1;
  }
  std::printf("%d processors, %.0f MiB, piece length %d, median of %d rounds\n", processors,
              static_cast<double>(total) / (1 << 20), pieceLength, rounds);
  const char* const names[] = {"SHA-1 limit (hot buffers)", "page-cache limit (read + SHA-1)",
                               "read copy alone", "memory reads alone", "HashPieces"};
  for (std::size_t i = 0; i < timings.size(); ++i) {
    seedcraft::bench::Print(names[i], timings[i]);
  }
  const auto rate = [&](std::size_t i) { return GigabytesPerSecond(total, timings[i].median); };
  std::printf(
      "limit %.2f GB/s, page-cache limit %.2f GB/s, read copy %.2f GB/s, memory reads %.2f GB/s, "
      "HashPieces %.2f GB/s: %.2f of the limit, %.2f of the page-cache limit\n",
      rate(0), rate(1), rate(2), rate(3), rate(4), rate(4) / rate(0), rate(4) / rate(1));
  return 0;
}
