/*
 * Puts planned failures in front of the real file calls. An override that fails reports its own
 * error without reaching FileIo, except Close, which does the real work first. Both kinds of write
 * pass through Fails and share its counter.
 */
#include "tests/support/failing_file_io.h"

#include <algorithm>

namespace seedcraft::testing {

bool FailingFileIo::Fails(std::size_t& size, platform::FileError& error) {
  // Counting comes before comparing, so the first write is number 1 and a failWrite of 0 matches
  // none. Only that one write fails; later ones go through.
  if (++writes_ == plan_.failWrite) {
    error = platform::FileError::NoSpace;
    return true;
  }
  if (plan_.writeLimit != 0) {
    // Shortens the caller's size in place: with a limit of 4, a write of 10 bytes passes on 4.
    size = std::min(size, plan_.writeLimit);
  }
  return false;
}

std::int64_t FailingFileIo::Write(platform::NativeHandle handle, const void* data, std::size_t size,
                                  platform::FileError& error) {
  // Fails runs before the size is read, so the real write gets the shortened one.
  return Fails(size, error) ? -1 : FileIo::Write(handle, data, size, error);
}

std::int64_t FailingFileIo::WriteAt(platform::NativeHandle handle, const void* data,
                                    std::size_t size, std::int64_t offset,
                                    platform::FileError& error) {
  return Fails(size, error) ? -1 : FileIo::WriteAt(handle, data, size, offset, error);
}

bool FailingFileIo::Sync(platform::NativeHandle handle, platform::FileError& error) {
  if (plan_.failSync) {
    error = platform::FileError::Failed;
    return false;
  }
  return FileIo::Sync(handle, error);
}

bool FailingFileIo::Close(platform::NativeHandle handle, platform::FileError& error) {
  // Closed before the planned failure is reported, so that no handle leaks.
  const bool closed = FileIo::Close(handle, error);
  if (plan_.failClose) {
    error = platform::FileError::Failed;
    return false;
  }
  return closed;
}

bool FailingFileIo::Create(const std::string& path, platform::CreateMode mode,
                           platform::NewFileAccess access, platform::NativeHandle& handle,
                           platform::FileError& error) {
  // CreateOrTruncate still passes.
  if (plan_.failCreateNew && mode != platform::CreateMode::CreateOrTruncate) {
    error = platform::FileError::AccessDenied;
    return false;
  }
  return FileIo::Create(path, mode, access, handle, error);
}

bool FailingFileIo::CreateUnnamed(const std::string& folder, platform::NewFileAccess access,
                                  platform::NativeHandle& handle, platform::FileError& error) {
  if (plan_.failCreateNew) {
    error = platform::FileError::AccessDenied;
    return false;
  }
  return FileIo::CreateUnnamed(folder, access, handle, error);
}

bool FailingFileIo::Replace(const std::string& from, const std::string& to,
                            platform::FileError& error) {
  if (plan_.failRename || plan_.refuseRename) {
    // With both flags set, AccessDenied wins.
    error = plan_.refuseRename ? platform::FileError::AccessDenied : platform::FileError::Failed;
    return false;
  }
  return FileIo::Replace(from, to, error);
}

}  // namespace seedcraft::testing
