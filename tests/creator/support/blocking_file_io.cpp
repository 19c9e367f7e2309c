#include "tests/creator/support/blocking_file_io.h"

#include <chrono>

namespace seedcraft::testing {
namespace {

constexpr std::chrono::minutes kHangGuard{1};

}  // namespace

void BlockingFileIo::Hold(Blocked kind) {
  if (kind != blocked_) {
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  ++held_;
  changed_.notify_all();
  changed_.wait(lock, [&] { return released_; });
}

std::int64_t BlockingFileIo::Read(platform::NativeHandle handle, void* buffer, std::size_t size) {
  Hold(Blocked::Reads);
  return FileIo::Read(handle, buffer, size);
}

std::int64_t BlockingFileIo::ReadAt(platform::NativeHandle handle, void* buffer,
                                    std::size_t size, std::int64_t offset) {
  Hold(Blocked::Reads);
  return FileIo::ReadAt(handle, buffer, size, offset);
}

std::int64_t BlockingFileIo::Write(platform::NativeHandle handle, const void* data,
                                   std::size_t size) {
  Hold(Blocked::Writes);
  return FileIo::Write(handle, data, size);
}

bool BlockingFileIo::Close(platform::NativeHandle handle) {
  const bool closed = FileIo::Close(handle);
  const std::lock_guard<std::mutex> lock(mutex_);
  ++closes_;
  changed_.notify_all();
  return closed;
}

bool BlockingFileIo::held() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return held_ > 0;
}

void BlockingFileIo::Release() {
  const std::lock_guard<std::mutex> lock(mutex_);
  released_ = true;
  changed_.notify_all();
}

bool BlockingFileIo::WaitForCloses(int count) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, kHangGuard, [&] { return closes_ >= count; });
}

}  // namespace seedcraft::testing
