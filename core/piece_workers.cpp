#include "core/piece_workers.h"

#include <algorithm>
#include <system_error>

namespace seedcraft {
namespace {

// Batches a thread may run ahead of the consumer, per thread. The batches are taken in order, so
// one thread the system takes off its processor for a time slice holds up the consumer; the
// others keep hashing only while the window lasts. On a machine busy with other work, four
// batches per thread (60 MiB on 15 processors, a few milliseconds of hashing) halved the speed;
// 64 cover a time slice even then.
constexpr std::size_t kWindowPerThread = 64;
// Fewer, though never under 4 per thread, where the pieces are so small that the window's digests
// would pass this many (5 MiB); at the smallest piece length a creation job picks they take 1.2 MiB
// on 15 processors.
constexpr std::size_t kMaxWindowDigests = 1 << 18;
constexpr std::size_t kMinWindowPerThread = 4;

}  // namespace

std::size_t ChooseWindow(const PieceBatches& batches, int threadCount) {
  const auto threads = static_cast<std::size_t>(std::max(threadCount, 1));
  const std::size_t byDigests =
      kMaxWindowDigests / static_cast<std::size_t>(batches.piecesPerBatch);
  // No more slots than batches: a small file needs no window at all.
  return std::min(threads * std::clamp(byDigests / threads, kMinWindowPerThread, kWindowPerThread),
                  static_cast<std::size_t>(std::max<std::int64_t>(batches.count, 1)));
}

PieceBatches SplitIntoBatches(const ContentStream& stream) {
  const std::int64_t perBatch = std::max<std::int64_t>(1, kBatchBytes / stream.pieceLength());
  return {.pieceCount = stream.pieceCount(),
          .piecesPerBatch = perBatch,
          .count = (stream.pieceCount() + perBatch - 1) / perBatch};
}

PieceWorkers::PieceWorkers(const ContentStream& stream, const PieceBatches& batches,
                           const std::string& rootPrefix, const AbortFlag& abortFlag,
                           int threadCount, std::size_t window)
    : batches_(batches),
      window_(std::max<std::size_t>(window, 1)),
      slots_(std::make_unique<Slot[]>(window_)) {
  for (std::size_t i = 0; i < window_; ++i) {
    slots_[i].digests =
        std::make_unique<Sha1Digest[]>(static_cast<std::size_t>(batches.piecesPerBatch));
  }
  readers_.reserve(static_cast<std::size_t>(threadCount));
  threads_.reserve(static_cast<std::size_t>(threadCount));
  for (int i = 0; i < threadCount; ++i) {
    readers_.push_back(
        std::make_unique<PieceReader>(stream, rootPrefix, abortFlag, stopRequested_));
  }
  try {
    for (const std::unique_ptr<PieceReader>& reader : readers_) {
      threads_.emplace_back([this, worker = reader.get()] { Work(*worker); });
    }
  } catch (const std::system_error&) {
    // Out of threads: the ones started carry the whole stream.
  } catch (const std::bad_alloc&) {
    Stop();
    throw;
  }
}

PieceWorkers::~PieceWorkers() { Stop(); }

void PieceWorkers::Stop() {
  // A thread waiting for the window may have claimed a batch any number of windows on (more
  // threads than slots): it wakes for the request itself, not for a moved window.
  stopRequested_.store(true);
  for (std::size_t i = 0; i < window_; ++i) {
    Announce(slots_[i].freed);
  }
  for (std::thread& thread : threads_) {
    thread.join();
  }
  threads_.clear();
}

void PieceWorkers::Work(PieceReader& reader) {
  const auto window = static_cast<std::int64_t>(window_);
  const auto inWindow = [&](std::int64_t batch) { return batch < released_.load() + window; };
  for (;;) {
    const std::int64_t batch = nextBatch_.fetch_add(1, std::memory_order_relaxed);
    if (batch >= batches_.count) {
      return;
    }
    Slot& slot = SlotOf(batch);
    if (!inWindow(batch)) {
      std::unique_lock lock(mutex_);
      slot.claimersWaiting.fetch_add(1);
      slot.freed.wait(lock, [&] { return inWindow(batch) || stopRequested_.load(); });
      slot.claimersWaiting.fetch_sub(1, std::memory_order_relaxed);
    }
    if (stopRequested_.load(std::memory_order_relaxed)) {
      return;
    }
    slot.outcome =
        reader.Hash(batches_.FirstPiece(batch), batches_.PiecesIn(batch), slot.digests.get());
    slot.ready.store(true);
    if (consumerWaitsFor_.load() == batch) {
      Announce(batchReady_);
    }
  }
}

BatchResult PieceWorkers::Take(std::int64_t batch) {
  if (batch > 0) {
    Slot& done = SlotOf(batch - 1);
    done.ready.store(false, std::memory_order_relaxed);
    released_.store(batch);
    if (done.claimersWaiting.load() > 0) {
      Announce(done.freed);
    }
  }
  Slot& slot = SlotOf(batch);
  if (!slot.ready.load(std::memory_order_acquire)) {
    std::unique_lock lock(mutex_);
    consumerWaitsFor_.store(batch);
    batchReady_.wait(lock, [&] { return slot.ready.load(); });
    consumerWaitsFor_.store(-1, std::memory_order_relaxed);
  }
  return {.outcome = slot.outcome, .digests = slot.digests.get()};
}

void PieceWorkers::Announce(std::condition_variable& change) {
  // A waiter that saw the old value holds the lock until it waits, so taking the lock here puts
  // the notification after its wait has begun.
  { const std::lock_guard lock(mutex_); }
  change.notify_all();
}

}  // namespace seedcraft
