#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/content_stream.h"
#include "core/piece_reader.h"
#include "core/sha1.h"

namespace seedcraft {

// Consecutive pieces hashed as one unit of work, so that small pieces are read with few calls
// and handed over with little synchronisation.
struct PieceBatches {
  std::int64_t pieceCount;
  std::int64_t piecesPerBatch;
  std::int64_t count;

  std::int64_t FirstPiece(std::int64_t batch) const { return batch * piecesPerBatch; }
  std::int64_t PiecesIn(std::int64_t batch) const {
    return std::min(piecesPerBatch, pieceCount - FirstPiece(batch));
  }
};

// About this many bytes of content make one batch (at least one piece).
inline constexpr std::int64_t kBatchBytes = 1 << 20;
PieceBatches SplitIntoBatches(const ContentStream& stream);

// The digests of one batch, as the consumer takes it.
struct BatchResult {
  PieceReader::Outcome outcome;
  const Sha1Digest* digests;
};

// Batches the threads of PieceWorkers may run ahead of the consumer, for `threadCount` threads.
std::size_t ChooseWindow(const PieceBatches& batches, int threadCount);

// A fixed set of threads that hash the batches of a stream ahead of one consumer, which takes
// them in order. The threads claim batches in increasing order and never run more than the window
// ahead of the consumer, so the files are read front to back within a short span and the results
// waiting to be taken are bounded. Memory: one PieceReader buffer per thread and the digests of
// the window's batches, whatever the piece length.
class PieceWorkers {
 public:
  // Starts up to `threadCount` threads; fewer when the system refuses more. They run at most
  // `window` batches (at least 1) ahead of the consumer. Throws std::bad_alloc. All references
  // must outlive the workers.
  PieceWorkers(const ContentStream& stream, const PieceBatches& batches,
               const std::string& rootPrefix, const AbortFlag& abortFlag, int threadCount,
               std::size_t window);
  // Stops the threads within one read and joins them.
  ~PieceWorkers();
  PieceWorkers(const PieceWorkers&) = delete;
  PieceWorkers& operator=(const PieceWorkers&) = delete;

  int threadCount() const { return static_cast<int>(threads_.size()); }
  // Waits for batch `batch` and returns it; it stays valid until the next call. Batches are taken
  // once each, in order from 0, and only while threadCount() is above 0.
  BatchResult Take(std::int64_t batch);

 private:
  struct Slot {
    std::atomic<bool> ready{false};
    // A thread that claimed the slot's next batch (one window on) sleeps here until the consumer
    // is done with the present one. A count, not a flag: a thread woken for an earlier turn of
    // the slot may not have left its wait yet when the next one begins to wait.
    std::atomic<int> claimersWaiting{0};
    std::condition_variable freed;
    PieceReader::Outcome outcome;
    std::unique_ptr<Sha1Digest[]> digests;
  };

  void Work(PieceReader& reader);
  void Stop();
  // Wakes the waiter of `change` after a value it waits on was stored and it was seen waiting.
  void Announce(std::condition_variable& change);
  Slot& SlotOf(std::int64_t batch) {
    return slots_[static_cast<std::size_t>(batch % static_cast<std::int64_t>(window_))];
  }

  const PieceBatches batches_;
  const std::size_t window_;
  std::unique_ptr<Slot[]> slots_;
  std::atomic<std::int64_t> nextBatch_{0};  // the next batch a thread claims
  std::atomic<std::int64_t> released_{0};   // batches the consumer is done with
  std::atomic<bool> stopRequested_{false};
  // Waiting goes through a condition variable rather than std::atomic::wait: libstdc++ 12 builds
  // that wait where the system has no futex, as on Windows, and there it can miss a wake-up.
  // A waiter says what it waits for before it looks, and a thread that changes a value wakes
  // someone only when it sees a waiter for it (both sides sequentially consistent, so one of the
  // two sees the other): a batch handed over or a window moved costs no lock and no system call
  // while nobody waits, and wakes only the thread that waits for that batch.
  std::mutex mutex_;
  std::atomic<std::int64_t> consumerWaitsFor_{-1};  // the batch Take sleeps on, or -1
  std::condition_variable batchReady_;
  std::vector<std::unique_ptr<PieceReader>> readers_;
  std::vector<std::thread> threads_;
};

}  // namespace seedcraft
