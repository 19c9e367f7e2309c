#include "core/parallel_ranges.h"

#include <algorithm>
#include <array>
#include <new>
#include <system_error>
#include <thread>

#include "core/platform/cpu.h"

namespace seedcraft {
namespace {

// Beyond this many threads the page faults of fresh memory, not the work, set the pace.
constexpr std::size_t kMaxThreads = 8;

}  // namespace

void ForEachRange(std::size_t count, std::size_t minPerThread,
                  const std::function<void(std::size_t first, std::size_t last)>& work) {
  const std::size_t byCount = minPerThread == 0 ? count : count / minPerThread;
  const auto processors = static_cast<std::size_t>(platform::UsableProcessorCount());
  const std::size_t ranges =
      std::clamp<std::size_t>(std::min({byCount, kMaxThreads, processors}), 1, kMaxThreads);
  const std::size_t share = (count + ranges - 1) / ranges;
  auto run = [&](std::size_t part) {
    const std::size_t first = std::min(count, part * share);
    work(first, std::min(count, first + share));
  };

  // Joined on every way out. A thread that cannot be started (no thread left, or no memory
  // for its start) leaves its range to this one.
  std::array<std::jthread, kMaxThreads> threads;
  for (std::size_t part = 1; part < ranges; ++part) {
    try {
      threads[part] = std::jthread(run, part);
    } catch (const std::system_error&) {
      run(part);
    } catch (const std::bad_alloc&) {
      run(part);
    }
  }
  run(0);
}

}  // namespace seedcraft
