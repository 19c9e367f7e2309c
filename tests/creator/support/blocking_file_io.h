#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "core/platform/files.h"

namespace seedcraft::testing {

// Real files, except that every read of content (or every write) waits until the test releases
// it: a job that hangs in a system call, as on a lost network mount.
class BlockingFileIo : public platform::FileIo {
 public:
  enum class Blocked { Reads, Writes };
  explicit BlockingFileIo(Blocked blocked) : blocked_(blocked) {}
  // Lets the held calls go and waits until they have left, so that a test that fails early does
  // not leave a worker inside.
  ~BlockingFileIo() override;
  BlockingFileIo(const BlockingFileIo&) = delete;
  BlockingFileIo& operator=(const BlockingFileIo&) = delete;

  std::int64_t Read(platform::NativeHandle handle, void* buffer, std::size_t size,
                    platform::FileError& error) override;
  std::int64_t ReadAt(platform::NativeHandle handle, void* buffer, std::size_t size,
                      std::int64_t offset, platform::FileError& error) override;
  std::int64_t Write(platform::NativeHandle handle, const void* data, std::size_t size,
                     platform::FileError& error) override;
  std::int64_t WriteAt(platform::NativeHandle handle, const void* data, std::size_t size,
                       std::int64_t offset, platform::FileError& error) override;
  bool Close(platform::NativeHandle handle, platform::FileError& error) override;

  // A call is held, or was and has been released.
  bool held() const;
  // Lets the held calls and every later one through.
  void Release();
  // Returns once `count` files have been closed through this layer; false after a minute
  // without.
  bool WaitForCloses(int count);

 private:
  // Runs `call`; one of the blocked kind first waits until released.
  template <typename Call>
  std::int64_t Through(Blocked kind, Call call);

  const Blocked blocked_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int held_ = 0;
  int inside_ = 0;
  bool released_ = false;
  int closes_ = 0;
};

}  // namespace seedcraft::testing
