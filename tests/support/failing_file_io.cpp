#include "tests/support/failing_file_io.h"

#include <algorithm>
#include <cerrno>

namespace seedcraft::testing {

std::int64_t FailingFileIo::Write(platform::NativeHandle handle, const void* data,
                                  std::size_t size) {
  if (++writes_ == plan_.failWrite) {
    errno = ENOSPC;
    return -1;
  }
  if (plan_.writeLimit != 0) {
    size = std::min(size, plan_.writeLimit);
  }
  return FileIo::Write(handle, data, size);
}

bool FailingFileIo::Sync(platform::NativeHandle handle) {
  if (plan_.failSync) {
    errno = EIO;
    return false;
  }
  return FileIo::Sync(handle);
}

bool FailingFileIo::Close(platform::NativeHandle handle) {
  const bool closed = FileIo::Close(handle);
  if (plan_.failClose) {
    errno = EIO;
    return false;
  }
  return closed;
}

bool FailingFileIo::Create(const std::string& path, platform::CreateMode mode,
                           std::uint32_t permissions, platform::NativeHandle& handle) {
  if (plan_.failCreateNew && mode == platform::CreateMode::New) {
    errno = EACCES;
    return false;
  }
  return FileIo::Create(path, mode, permissions, handle);
}

bool FailingFileIo::Rename(const std::string& from, const std::string& to) {
  if (plan_.failRename) {
    errno = EIO;
    return false;
  }
  return FileIo::Rename(from, to);
}

}  // namespace seedcraft::testing
