#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/platform/files.h"

namespace seedcraft::testing {

// Reads slowly while `slow` is set: short reads with a pause before each, so that a job on a
// large file runs long enough to be watched, clicked at and aborted. The hasher reads at
// offsets, on as many threads as there are cores, so both kinds of read are slowed.
class SlowReads : public platform::FileIo {
 public:
  std::int64_t Read(platform::NativeHandle handle, void* buffer, std::size_t size,
                    platform::FileError& error) override;
  std::int64_t ReadAt(platform::NativeHandle handle, void* buffer, std::size_t size,
                      std::int64_t offset, platform::FileError& error) override;

  std::atomic<bool> slow{true};

 private:
  std::size_t Slowed(std::size_t size) const;
};

}  // namespace seedcraft::testing
