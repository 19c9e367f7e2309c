#include "tests/creator/support/process_threads.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace seedcraft::testing {

std::size_t ProcessThreadCount() {
  // A sanitizer starts a thread of its own with the first thread of the process, for good.
  std::thread([] {}).join();
  std::error_code error;
  std::size_t count = 0;
  for (std::filesystem::directory_iterator task("/proc/self/task", error), end;
       !error && task != end; task.increment(error)) {
    ++count;
  }
  return error ? 0 : count;
}

bool WaitForProcessThreadCount(std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ProcessThreadCount() > count) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace seedcraft::testing
