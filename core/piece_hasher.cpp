#include "core/piece_hasher.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <optional>

#include "core/content_stream.h"
#include "core/piece_reader.h"
#include "core/piece_workers.h"
#include "core/platform/cpu.h"
#include "core/sha1.h"

namespace seedcraft {
namespace {

// Content a thread would hash in about a millisecond: below it a thread costs more to start than
// it saves.
constexpr std::int64_t kBytesPerThread = 1 << 20;
// Memory bandwidth runs out long before this many threads; it also caps the read buffers, one
// per thread, at about 17 MiB however many processors there are.
constexpr std::int64_t kMaxThreads = 64;

bool IsAborted(const AbortFlag& abortFlag) {
  return abortFlag.load(std::memory_order_relaxed) == 1;
}

// Takes the batches in order, from a source that hashes them on the calling thread or on
// workers, and turns their digests into the hash list and the progress calls.
template <typename TakeBatch>
bool CollectPieces(const ContentStream& stream, const PieceBatches& batches,
                   const std::string& rootPrefix, float step, TakeBatch takeBatch,
                   PieceReader& reader, std::vector<Sha1Digest>& hashes,
                   const ProgressCallback& progress, const AbortFlag& abortFlag) {
  const std::int64_t pieceCount = stream.pieceCount();
  const bool partialLast = pieceCount > 0 && stream.IsPartial(pieceCount - 1);
  // Zero-byte files after the last byte come before the end of the stream: they are checked
  // before a short last piece is counted, or after the last full one.
  const auto trailingFilesIntact = [&] {
    for (std::size_t entry = stream.FirstTrailingEntry(); entry < stream.entryCount(); ++entry) {
      if (reader.CheckEmptyEntry(entry) != PieceStatus::Hashed) {
        return false;
      }
    }
    return true;
  };

  float percentDone = 0.0f;
  for (std::int64_t batch = 0; batch < batches.count; ++batch) {
    const BatchResult result = takeBatch(batch);
    for (std::int64_t i = 0; i < result.outcome.hashed; ++i) {
      const std::int64_t piece = batches.FirstPiece(batch) + i;
      const bool isPartial = partialLast && piece == pieceCount - 1;
      // A short last piece is counted only once every file has been read in full.
      if (isPartial && (result.outcome.status != PieceStatus::Hashed || !trailingFilesIntact())) {
        return false;
      }
      hashes.push_back(result.digests[i]);
      if (progress) {
        percentDone = percentDone + step;
        progress(rootPrefix + stream.Entry(stream.ReportedEntryOf(piece)).relativePath,
                 percentDone);
      }
      if (!isPartial && IsAborted(abortFlag)) {
        return false;
      }
    }
    if (result.outcome.status != PieceStatus::Hashed) {
      return false;
    }
  }
  if (!partialLast && !trailingFilesIntact()) {
    return false;
  }
  if (progress) {
    progress(std::string(), 100.0f);
  }
  return true;
}

}  // namespace

std::int64_t SumFileSizes(const std::vector<ScanEntry>& entries) {
  std::int64_t total = 0;
  for (const ScanEntry& entry : entries) {
    total += entry.size;
  }
  return total;
}

int ChooseHashingThreads(std::int64_t totalSize, std::int32_t pieceLength, int processors) {
  if (processors < 2 || pieceLength <= 0 || totalSize < 2 * kBytesPerThread) {
    return 0;
  }
  const std::int64_t pieceCount = (totalSize + pieceLength - 1) / pieceLength;
  const std::int64_t threads = std::min({static_cast<std::int64_t>(processors), kMaxThreads,
                                         pieceCount, totalSize / kBytesPerThread});
  return threads >= 2 ? static_cast<int>(threads) : 0;
}

bool HashPieces(std::int32_t pieceLength, const std::string& rootPrefix,
                const std::vector<ScanEntry>& entries, std::vector<Sha1Digest>& hashes,
                const ProgressCallback& progress, const AbortFlag& abortFlag) {
  const int threads =
      ChooseHashingThreads(SumFileSizes(entries), pieceLength, platform::UsableProcessorCount());
  return HashPiecesOnThreads(threads, pieceLength, rootPrefix, entries, hashes, progress,
                             abortFlag);
}

bool HashPiecesOnThreads(int threadCount, std::int32_t pieceLength, const std::string& rootPrefix,
                         const std::vector<ScanEntry>& entries, std::vector<Sha1Digest>& hashes,
                         const ProgressCallback& progress, const AbortFlag& abortFlag) {
  hashes.clear();
  const std::int64_t totalSize = SumFileSizes(entries);
  // The share of one piece: the ratio is not truncated, so a short last piece counts whole and
  // the sum can pass 100 before the final call.
  const float step =
      totalSize > 0 ? static_cast<float>(100.0 / (static_cast<double>(totalSize) / pieceLength))
                    : 0.0f;
  if (progress) {
    progress(std::string(), 0.0f);
  }
  const bool sizesValid = std::all_of(entries.begin(), entries.end(),
                                      [](const ScanEntry& entry) { return entry.size >= 0; });
  if (pieceLength <= 0 || !sizesValid) {
    return false;
  }

  try {
    const ContentStream stream(entries, pieceLength);
    hashes.reserve(static_cast<std::size_t>(stream.pieceCount()));
    const std::atomic<bool> neverStopped{false};
    const PieceBatches batches = SplitIntoBatches(stream);
    PieceReader reader(stream, rootPrefix, abortFlag, neverStopped);
    std::optional<PieceWorkers> workers;
    if (threadCount > 0) {
      workers.emplace(stream, batches, rootPrefix, abortFlag, threadCount,
                      ChooseWindow(batches, threadCount));
    }
    if (workers && workers->threadCount() > 0) {
      return CollectPieces(
          stream, batches, rootPrefix, step,
          [&](std::int64_t batch) { return workers->Take(batch); }, reader, hashes, progress,
          abortFlag);
    }
    // One batch of digests at a time, hashed on this thread.
    const auto digests =
        std::make_unique<Sha1Digest[]>(static_cast<std::size_t>(batches.piecesPerBatch));
    return CollectPieces(
        stream, batches, rootPrefix, step,
        [&](std::int64_t batch) {
          return BatchResult{.outcome = reader.Hash(batches.FirstPiece(batch),
                                                    batches.PiecesIn(batch), digests.get()),
                             .digests = digests.get()};
        },
        reader, hashes, progress, abortFlag);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace seedcraft
