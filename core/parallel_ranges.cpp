#include "core/parallel_ranges.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <thread>

namespace seedcraft {
namespace {

// Beyond this many threads the page faults of fresh memory, not the work, set the pace.
constexpr std::size_t kMaxThreads = 8;

}  // namespace

void ForEachRange(std::size_t count, std::size_t minPerThread,
                  const std::function<void(std::size_t first, std::size_t last)>& work) {
  const std::size_t byCount = minPerThread == 0 ? count : count / minPerThread;
  const std::size_t ranges = std::clamp<std::size_t>(
      std::min<std::size_t>({byCount, kMaxThreads, std::thread::hardware_concurrency()}), 1,
      kMaxThreads);
  const std::size_t share = (count + ranges - 1) / ranges;
  auto run = [&](std::size_t part) {
    const std::size_t first = std::min(count, part * share);
    work(first, std::min(count, first + share));
  };

  std::array<std::thread, kMaxThreads> threads;
  for (std::size_t part = 1; part < ranges; ++part) {
    try {
      threads[part] = std::thread(run, part);
    } catch (const std::system_error&) {
      run(part);
    }
  }
  run(0);
  for (std::thread& thread : threads) {
    if (thread.joinable()) thread.join();
  }
}

}  // namespace seedcraft
