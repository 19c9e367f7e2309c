/*
 * Delays and shortens reads through one shared helper before passing them to the real FileIo.
 */
#include "tests/creator/support/slow_reads.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace seedcraft::testing {

std::int64_t SlowReads::Read(platform::NativeHandle handle, void* buffer, std::size_t size,
                             platform::FileError& error) {
  return FileIo::Read(handle, buffer, Slowed(size), error);
}

std::int64_t SlowReads::ReadAt(platform::NativeHandle handle, void* buffer, std::size_t size,
                               std::int64_t offset, platform::FileError& error) {
  return FileIo::ReadAt(handle, buffer, Slowed(size), offset, error);
}

std::size_t SlowReads::Slowed(std::size_t size) const {
  // Asked on each read, so clearing the flag speeds up a running job from its next read.
  if (!slow.load()) {
    return size;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // A request for 40 KB is cut to 16 KB; smaller ones keep their size.
  return std::min<std::size_t>(size, 16 * 1024);
}

}  // namespace seedcraft::testing
