#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/platform/files.h"
#include "core/platform/path.h"

namespace seedcraft::platform {
namespace {

FileError ErrorFrom(int code) {
  switch (code) {
    case ENOENT:
    case ENOTDIR:
      return FileError::NotFound;
    case EEXIST:
      return FileError::Exists;
    case EACCES:
    case EPERM:
    case EROFS:
      return FileError::AccessDenied;
    case ENOSPC:
    case EDQUOT:
      return FileError::NoSpace;
    case EISDIR:
      return FileError::IsFolder;
    case ETXTBSY:
    case EBUSY:
      return FileError::Busy;
    case EOPNOTSUPP:
    case ENOSYS:
      return FileError::Unsupported;
    default:
      return FileError::Failed;
  }
}

bool Failed(FileError& error) {
  error = ErrorFrom(errno);
  return false;
}

// The calls that a signal may interrupt before they did anything are simply made again.
template <typename Call>
auto RetryInterrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) {
      return result;
    }
  }
}

std::int64_t Counted(ssize_t result, FileError& error) {
  if (result < 0) {
    error = ErrorFrom(errno);
    return -1;
  }
  return result;
}

// The process's mask takes its bits away from the default ones.
mode_t PermissionsFor(NewFileAccess access) {
  return access == NewFileAccess::OwnerOnly ? 0600 : 0666;
}

// Makes a rename in the folder survive a crash. The files on both sides of the rename are
// complete, so a failure here changes nothing that could be reported.
void SyncFolder(const std::string& folder) {
  const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle >= 0) {
    ::fsync(handle);
    ::close(handle);
  }
}

}  // namespace

bool FileIo::Query(const std::string& path, PathFacts& facts, FileError& error) {
  struct stat info {};
  facts = {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      return true;
    }
    return Failed(error);
  }
  facts.kind = S_ISDIR(info.st_mode)   ? PathKind::Folder
               : S_ISREG(info.st_mode) ? PathKind::File
                                       : PathKind::Other;
  facts.size = facts.kind == PathKind::Folder ? 0 : static_cast<std::int64_t>(info.st_size);
  facts.identity = {static_cast<std::uint64_t>(info.st_dev),
                    static_cast<std::uint64_t>(info.st_ino)};
  facts.links = static_cast<std::uint64_t>(info.st_nlink);
  return true;
}

bool FileIo::Identify(NativeHandle handle, FileIdentity& identity, FileError& error) {
  struct stat info {};
  if (::fstat(handle, &info) != 0) {
    return Failed(error);
  }
  identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  return true;
}

bool FileIo::IdentifyName(const std::string& path, FileIdentity& identity, FileError& error) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    return Failed(error);
  }
  identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  return true;
}

bool FileIo::Open(const std::string& path, FileAccess access, NativeHandle& handle,
                  FileError& error) {
  // O_NONBLOCK: opening a pipe that no program writes to (or reads from) would otherwise wait
  // for one.
  const int flags =
      (access == FileAccess::Read ? O_RDONLY : O_WRONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const int fd = RetryInterrupted([&] { return ::open(path.c_str(), flags); });
  if (fd < 0) {
    return Failed(error);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? FileError::IsFolder : ErrorFrom(errno);
    ::close(fd);
    return false;
  }
  // Reads and writes of a regular file ignore the flag; anything else is used blocking, as it
  // would have been opened.
  if (!S_ISREG(info.st_mode)) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  handle = fd;
  return true;
}

bool FileIo::Create(const std::string& path, CreateMode mode, NewFileAccess access,
                    NativeHandle& handle, FileError& error) {
  const int flags = O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC |
                    (mode == CreateMode::CreateOrTruncate ? O_TRUNC : O_EXCL);
  const int fd =
      RetryInterrupted([&] { return ::open(path.c_str(), flags, PermissionsFor(access)); });
  if (fd < 0) {
    return Failed(error);
  }
  handle = fd;
  return true;
}

bool FileIo::CreateUnnamed(const std::string& folder, NewFileAccess access, NativeHandle& handle,
                           FileError& error) {
#ifdef O_TMPFILE
  const int fd = RetryInterrupted([&] {
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, PermissionsFor(access));
  });
  if (fd < 0) {
    // Kernels and file systems without unnamed files answer with one of these.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
      error = FileError::Unsupported;
      return false;
    }
    return Failed(error);
  }
  handle = fd;
  return true;
#else
  (void)folder;
  (void)access;
  (void)handle;
  error = FileError::Unsupported;
  return false;
#endif
}

bool FileIo::LinkUnnamed(NativeHandle handle, const std::string& path, FileError& error) {
  // Linking through /proc needs no privilege, unlike AT_EMPTY_PATH; the latter serves where
  // /proc is not mounted.
  const std::string procPath = "/proc/self/fd/" + std::to_string(handle);
  if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return true;
  }
#ifdef AT_EMPTY_PATH
  if (errno == ENOENT && ::linkat(handle, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) {
    return true;
  }
#endif
  return Failed(error);
}

bool FileIo::Hold(NativeHandle handle, const std::string& path, NativeHandle& keeper,
                  FileError& error) {
  // The lock belongs to the open file, which the duplicate keeps open after `handle` is closed.
  const int held = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
  if (held < 0) {
    return Failed(error);
  }
  // A cleaner that took the lock first removes the file before it lets go of it, within a moment;
  // a lock held longer is someone else's, and the file is left to them.
  constexpr int kLockAttempts = 200;
  for (int attempt = 0; !Lock(held, error); ++attempt) {
    if (error != FileError::Busy || attempt == kLockAttempts) {
      ::close(held);
      return false;
    }
    ::usleep(1000);
  }
  struct stat opened {};
  struct stat named {};
  if (!path.empty() && (::fstat(held, &opened) != 0 || ::lstat(path.c_str(), &named) != 0 ||
                        opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)) {
    error = FileError::Exists;
    ::close(held);
    return false;
  }
  keeper = held;
  return true;
}

bool FileIo::Lock(NativeHandle handle, FileError& error) {
  if (RetryInterrupted([&] { return ::flock(handle, LOCK_EX | LOCK_NB); }) == 0) {
    return true;
  }
  switch (errno) {
    case EWOULDBLOCK:
      error = FileError::Busy;
      break;
    // What NFS without its lock service, and file systems without locks, answer.
    case ENOLCK:
    case EINVAL:
    case EOPNOTSUPP:
      error = FileError::Unsupported;
      break;
    default:
      error = ErrorFrom(errno);
  }
  return false;
}

namespace {

// Copies every extended attribute of `model` (access lists among them) to the file `handle`;
// false when one cannot be read or set.
bool CopyExtendedAttributes(const std::string& model, int handle) {
  const ssize_t listSize = ::listxattr(model.c_str(), nullptr, 0);
  if (listSize < 0) {
    return errno == ENOTSUP;
  }
  std::string names(static_cast<std::size_t>(listSize), '\0');
  const ssize_t listed = ::listxattr(model.c_str(), names.data(), names.size());
  if (listed < 0) {
    return false;
  }
  names.resize(static_cast<std::size_t>(listed));
  std::string value;
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
    const char* name = names.c_str() + at;
    const ssize_t size = ::getxattr(model.c_str(), name, nullptr, 0);
    if (size < 0) {
      return false;
    }
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::getxattr(model.c_str(), name, value.data(), value.size());
    if (got < 0 || ::fsetxattr(handle, name, value.data(), static_cast<std::size_t>(got), 0) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool FileIo::CopyAccess(NativeHandle handle, const std::string& model, FileError& error) {
  struct stat old {};
  if (::stat(model.c_str(), &old) != 0) {
    return Failed(error);
  }
  constexpr mode_t kModeBits = 07777;
  // Owner and group first, whose change may clear bits of the mode; the access lists last, which
  // set the group bits of the mode themselves.
  struct stat made {};
  if (::fchown(handle, old.st_uid, old.st_gid) != 0 ||
      ::fchmod(handle, old.st_mode & kModeBits) != 0 || !CopyExtendedAttributes(model, handle) ||
      ::fstat(handle, &made) != 0 || made.st_uid != old.st_uid || made.st_gid != old.st_gid ||
      (made.st_mode & kModeBits) != (old.st_mode & kModeBits)) {
    error = FileError::Unsupported;
    return false;
  }
  return true;
}

bool FileIo::Length(NativeHandle handle, std::int64_t& length, FileError& error) {
  struct stat info {};
  if (::fstat(handle, &info) != 0) {
    return Failed(error);
  }
  length = static_cast<std::int64_t>(info.st_size);
  return true;
}

void FileIo::AdviseSequential(NativeHandle handle) {
  ::posix_fadvise(handle, 0, 0, POSIX_FADV_SEQUENTIAL);
}

std::int64_t FileIo::Read(NativeHandle handle, void* buffer, std::size_t size, FileError& error) {
  return Counted(RetryInterrupted([&] { return ::read(handle, buffer, size); }), error);
}

std::int64_t FileIo::ReadAt(NativeHandle handle, void* buffer, std::size_t size,
                            std::int64_t offset, FileError& error) {
  return Counted(
      RetryInterrupted([&] { return ::pread(handle, buffer, size, static_cast<off_t>(offset)); }),
      error);
}

std::int64_t FileIo::Write(NativeHandle handle, const void* data, std::size_t size,
                           FileError& error) {
  return Counted(RetryInterrupted([&] { return ::write(handle, data, size); }), error);
}

std::int64_t FileIo::WriteAt(NativeHandle handle, const void* data, std::size_t size,
                             std::int64_t offset, FileError& error) {
  return Counted(
      RetryInterrupted([&] { return ::pwrite(handle, data, size, static_cast<off_t>(offset)); }),
      error);
}

bool FileIo::Resize(NativeHandle handle, std::int64_t length, FileError& error) {
  return RetryInterrupted([&] { return ::ftruncate(handle, static_cast<off_t>(length)); }) == 0 ||
         Failed(error);
}

// EINVAL: a pipe or a device, which has nothing to push to a disk.
bool FileIo::Sync(NativeHandle handle, FileError& error) {
  return ::fsync(handle) == 0 || errno == EINVAL || Failed(error);
}

// close() must not be retried on EINTR: the descriptor is gone either way on Linux.
bool FileIo::Close(NativeHandle handle, FileError& error) {
  return ::close(handle) == 0 || Failed(error);
}

bool FileIo::Replace(const std::string& from, const std::string& to, FileError& error) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    return Failed(error);
  }
  try {
    SyncFolder(FolderOf(to));
  } catch (const std::bad_alloc&) {
    // The file is in its place already; only the durability of its name is left to chance.
  }
  return true;
}

bool FileIo::Remove(const std::string& path, FileError& error) {
  return ::unlink(path.c_str()) == 0 || Failed(error);
}

bool FileIo::FindNames(const std::string& folder, const std::string& prefix,
                       std::vector<std::string>& names, FileError& error) {
  // Linux has no listing by pattern: the entries go by as the folder gives them, and only their
  // names are looked at.
  struct CloseListing {
    void operator()(DIR* listing) const { ::closedir(listing); }
  };
  const std::unique_ptr<DIR, CloseListing> listing(::opendir(folder.c_str()));
  if (listing == nullptr) {
    return Failed(error);
  }
  errno = 0;
  while (const dirent* entry = ::readdir(listing.get())) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) {
      names.emplace_back(entry->d_name);
    }
  }
  return errno == 0 || Failed(error);
}

bool FileIo::RemoveAbandoned(const std::string& path, FileError& error) {
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0) {
    return Failed(error);
  }
  const auto ours = [](const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == ::geteuid();
  };
  if (!ours(named)) {
    error = FileError::AccessDenied;
    return false;
  }
  const int fd = RetryInterrupted([&] {
    return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  });
  if (fd < 0) {
    return Failed(error);
  }
  // The lock is held while the file is removed, so a writer that waits for it finds its name
  // gone and takes another. Without it (Busy, or a file system that keeps no locks, where no
  // writer could mark its file either) nothing tells an abandoned file, and none is taken.
  struct stat opened {};
  bool removed = false;
  if (Lock(fd, error)) {
    if (::fstat(fd, &opened) != 0 || ::lstat(path.c_str(), &named) != 0 || !ours(opened) ||
        opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
      error = FileError::Busy;
    } else {
      removed = ::unlink(path.c_str()) == 0 || Failed(error);
    }
  }
  ::close(fd);
  return removed;
}

std::string FileIo::ResolveLinks(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
  return resolved != nullptr ? std::string(resolved.get()) : path;
}

}  // namespace seedcraft::platform
