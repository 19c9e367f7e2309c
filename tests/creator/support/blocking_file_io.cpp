/*
 * Holds the chosen kind of file call on a condition variable until the test releases it, then
 * passes it on to the real FileIo. The reads and writes all go through Through, which keeps its
 * counts under one mutex; Close is counted but not held. The test's thread follows the worker
 * through held and WaitForCloses and ends the hold with Release or by destroying the object.
 */
#include "tests/creator/support/blocking_file_io.h"

#include <chrono>

namespace seedcraft::testing {
namespace {

constexpr std::chrono::minutes kHangGuard{1};

}  // namespace

BlockingFileIo::~BlockingFileIo() {
  std::unique_lock<std::mutex> lock(mutex_);
  released_ = true;
  changed_.notify_all();
  // A call that was let go still uses the mutex and the counts on its way out, so the members must
  // outlive it.
  changed_.wait(lock, [&] { return inside_ == 0; });
}

template <typename Call>
std::int64_t BlockingFileIo::Through(Blocked kind, Call call) {
  if (kind != blocked_) {
    return call();
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Unlike inside_, this count never goes down, so held() stays true after the release.
    ++held_;
    ++inside_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return released_; });
  }
  // Runs without the mutex, so a slow call does not keep other threads from entering, closing
  // files or asking held().
  const std::int64_t result = call();
  const std::lock_guard<std::mutex> lock(mutex_);
  --inside_;
  changed_.notify_all();
  return result;
}

std::int64_t BlockingFileIo::Read(platform::NativeHandle handle, void* buffer, std::size_t size,
                                  platform::FileError& error) {
  return Through(Blocked::Reads, [&] { return FileIo::Read(handle, buffer, size, error); });
}

std::int64_t BlockingFileIo::ReadAt(platform::NativeHandle handle, void* buffer, std::size_t size,
                                    std::int64_t offset, platform::FileError& error) {
  return Through(Blocked::Reads,
                 [&] { return FileIo::ReadAt(handle, buffer, size, offset, error); });
}

std::int64_t BlockingFileIo::Write(platform::NativeHandle handle, const void* data,
                                   std::size_t size, platform::FileError& error) {
  return Through(Blocked::Writes, [&] { return FileIo::Write(handle, data, size, error); });
}

std::int64_t BlockingFileIo::WriteAt(platform::NativeHandle handle, const void* data,
                                     std::size_t size, std::int64_t offset,
                                     platform::FileError& error) {
  return Through(Blocked::Writes,
                 [&] { return FileIo::WriteAt(handle, data, size, offset, error); });
}

bool BlockingFileIo::Close(platform::NativeHandle handle, platform::FileError& error) {
  const bool closed = FileIo::Close(handle, error);
  const std::lock_guard<std::mutex> lock(mutex_);
  // Counted after the real close and whatever its result.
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
  // The count runs from construction, not from this call: with two files already closed, waiting
  // for 2 returns at once.
  return changed_.wait_for(lock, kHangGuard, [&] { return closes_ >= count; });
}

}  // namespace seedcraft::testing
