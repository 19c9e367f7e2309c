#include "core/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

namespace seedcraft::platform {
namespace {

FileIo& SystemFileIo() {
  static FileIo io;
  return io;
}

std::atomic<FileIo*> currentIo{nullptr};

// Repeats `readSome(into, want, done)` over short reads until `size` bytes, the end of the file
// (a read of 0) or an error. Returns the bytes read or -1.
template <typename ReadSome>
std::int64_t ReadUntilFullOrEnd(void* buffer, std::size_t size, ReadSome readSome) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t total = 0;
  while (total < size) {
    const std::int64_t got = readSome(bytes + total, size - total, total);
    if (got < 0) {
      return -1;
    }
    if (got == 0) {
      break;
    }
    total += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(total);
}

}  // namespace

std::int64_t QueryFileSize(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) {
    return kPathMissing;
  }
  if (S_ISDIR(info.st_mode)) {
    return kPathIsFolder;
  }
  return static_cast<std::int64_t>(info.st_size);
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::int64_t FileIo::Read(NativeHandle handle, void* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(handle, buffer, size);
    if (got >= 0 || errno != EINTR) {
      return got;
    }
  }
}

std::int64_t FileIo::ReadAt(NativeHandle handle, void* buffer, std::size_t size,
                           std::int64_t offset) {
  for (;;) {
    const ssize_t got = ::pread(handle, buffer, size, static_cast<off_t>(offset));
    if (got >= 0 || errno != EINTR) {
      return got;
    }
  }
}

std::int64_t FileIo::Write(NativeHandle handle, const void* data, std::size_t size) {
  for (;;) {
    const ssize_t put = ::write(handle, data, size);
    if (put >= 0 || errno != EINTR) {
      return put;
    }
  }
}

bool FileIo::Sync(NativeHandle handle) { return ::fsync(handle) == 0; }

// close() must not be retried on EINTR: the descriptor is gone either way on Linux.
bool FileIo::Close(NativeHandle handle) { return ::close(handle) == 0; }

FileIo& CurrentFileIo() {
  FileIo* io = currentIo.load(std::memory_order_acquire);
  return io != nullptr ? *io : SystemFileIo();
}

ScopedFileIo::ScopedFileIo(FileIo& io)
    : previous_(currentIo.exchange(&io, std::memory_order_acq_rel)) {}

ScopedFileIo::~ScopedFileIo() { currentIo.store(previous_, std::memory_order_release); }

// --- InputFile ---

InputFile::~InputFile() { Close(); }

InputFile::InputFile(InputFile&& other) noexcept
    : handle_(other.handle_), open_(std::exchange(other.open_, false)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    open_ = std::exchange(other.open_, false);
  }
  return *this;
}

bool InputFile::Open(const std::string& path) {
  Close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return false;
  }
  handle_ = fd;
  open_ = true;
  return true;
}

bool InputFile::IsOpen() const { return open_; }

std::int64_t InputFile::Length() const {
  struct stat info {};
  if (!open_ || ::fstat(handle_, &info) != 0) {
    return -1;
  }
  return static_cast<std::int64_t>(info.st_size);
}

std::int64_t InputFile::Read(void* buffer, std::size_t size) {
  if (!open_) {
    return -1;
  }
  FileIo& io = CurrentFileIo();
  return ReadUntilFullOrEnd(buffer, size, [&](unsigned char* into, std::size_t want, std::size_t) {
    return io.Read(handle_, into, want);
  });
}

std::int64_t InputFile::ReadAt(void* buffer, std::size_t size, std::int64_t offset) {
  if (!open_ || offset < 0) {
    return -1;
  }
  FileIo& io = CurrentFileIo();
  return ReadUntilFullOrEnd(buffer, size,
                            [&](unsigned char* into, std::size_t want, std::size_t done) {
                              return io.ReadAt(handle_, into, want,
                                               offset + static_cast<std::int64_t>(done));
                            });
}

void InputFile::AdviseSequential() {
  if (open_) {
    ::posix_fadvise(handle_, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
}

void InputFile::Close() {
  if (open_) {
    CurrentFileIo().Close(handle_);
    open_ = false;
  }
}

// --- OutputFile ---

OutputFile::~OutputFile() { Close(); }

OutputFile::OutputFile(OutputFile&& other) noexcept
    : handle_(other.handle_), open_(std::exchange(other.open_, false)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    open_ = std::exchange(other.open_, false);
  }
  return *this;
}

bool OutputFile::CreateOrTruncate(const std::string& path) {
  Close();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    return false;
  }
  handle_ = fd;
  open_ = true;
  return true;
}

bool OutputFile::CreateNew(const std::string& path) {
  Close();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    return false;
  }
  handle_ = fd;
  open_ = true;
  return true;
}

bool OutputFile::IsOpen() const { return open_; }

bool OutputFile::Write(const void* data, std::size_t size) {
  if (!open_) {
    return false;
  }
  FileIo& io = CurrentFileIo();
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const std::int64_t put = io.Write(handle_, bytes, size);
    if (put <= 0) {
      return false;
    }
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

bool OutputFile::Sync() { return open_ && CurrentFileIo().Sync(handle_); }

bool OutputFile::Close() {
  if (!open_) {
    return true;
  }
  open_ = false;
  return CurrentFileIo().Close(handle_);
}

}  // namespace seedcraft::platform
