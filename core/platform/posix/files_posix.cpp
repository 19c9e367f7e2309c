#include "core/platform/files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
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

// The temporary file's name repeats the target's so that a stray one is recognisable; the part
// kept leaves room for the random part within the 255-byte limit of a name.
constexpr std::size_t kKeptNameBytes = 200;
constexpr std::size_t kRandomPartLength = 8;
constexpr int kTemporaryNameAttempts = 100;

std::uint64_t RandomSeed() {
  std::uint64_t seed = 0;
  if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed)) {
    seed = static_cast<std::uint64_t>(
               std::chrono::steady_clock::now().time_since_epoch().count()) ^
           (static_cast<std::uint64_t>(::getpid()) << 32);
  }
  return seed;
}

// The file a path finally names after every symbolic link in it is followed; the path itself
// when it cannot be resolved (it does not exist yet, for instance).
std::string ResolveLinks(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
  return resolved != nullptr ? std::string(resolved.get()) : path;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind(kPathSeparator);
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// Owner and group of the old file where the system allows it (a user may hand a file to one of
// their groups, only root to another user); otherwise the file stays the caller's, as any new
// file would be.
bool KeepOwner(int handle, const struct stat& old) {
  return ::fchown(handle, old.st_uid, old.st_gid) == 0 ||
         ::fchown(handle, static_cast<uid_t>(-1), old.st_gid) == 0;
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

bool QueryFileIdentity(const std::string& path, FileIdentity& identity) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) {
    return false;
  }
  identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  return true;
}

bool CanWriteFile(const std::string& path) {
  if (path.empty()) {
    return false;
  }
  // O_NONBLOCK keeps a FIFO without a reader from blocking the check.
  const int handle = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (handle < 0) {
    return errno == ENOENT;
  }
  ::close(handle);
  return true;
}

std::string TemporaryPathBeside(const std::string& target) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random(RandomSeed());

  const std::size_t slash = target.rfind(kPathSeparator);
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::size_t kept = std::min(target.size() - nameStart, kKeptNameBytes);
  // Never end the kept part inside a UTF-8 sequence.
  while (kept > 0 && kept < target.size() - nameStart &&
         (static_cast<unsigned char>(target[nameStart + kept]) & 0xC0) == 0x80) {
    --kept;
  }
  std::string path = target.substr(0, nameStart);
  path += '.';
  path.append(target, nameStart, kept);
  path += '.';
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  for (std::size_t i = 0; i < kRandomPartLength; ++i) {
    path += kAlphabet[pick(random)];
  }
  return path;
}

bool FileIo::Create(const std::string& path, CreateMode mode, std::uint32_t permissions,
                    NativeHandle& handle) {
  const int flags =
      O_WRONLY | O_CREAT | O_CLOEXEC | (mode == CreateMode::New ? O_EXCL : O_TRUNC);
  const int created = ::open(path.c_str(), flags, static_cast<mode_t>(permissions));
  if (created < 0) {
    return false;
  }
  handle = created;
  return true;
}

bool FileIo::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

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

// EINVAL: a FIFO or a device, which has nothing to push to a disk.
bool FileIo::Sync(NativeHandle handle) { return ::fsync(handle) == 0 || errno == EINVAL; }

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
  // O_NONBLOCK: opening a FIFO that no program writes to would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return false;
  }
  // Reads of a regular file ignore the flag; anything else is read blocking, as it was opened.
  if (!S_ISREG(info.st_mode)) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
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
  open_ = CurrentFileIo().Create(path, CreateMode::CreateOrTruncate, 0666, handle_);
  return open_;
}

bool OutputFile::CreateNew(const std::string& path, std::uint32_t permissions) {
  Close();
  open_ = CurrentFileIo().Create(path, CreateMode::New, permissions, handle_);
  return open_;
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

// --- ReplacementFile ---

ReplacementFile::~ReplacementFile() { Discard(); }

bool ReplacementFile::Create(const std::string& target) {
  Discard();
  target_ = ResolveLinks(target);
  struct stat old {};
  const bool replacing = ::stat(target_.c_str(), &old) == 0;
  // Only a regular file is replaced by a rename: a device or a FIFO is written where it is.
  if (replacing && !S_ISREG(old.st_mode)) {
    return false;
  }
  const std::uint32_t permissions = replacing ? (old.st_mode & 0777) : 0666;
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    std::string candidate = TemporaryPathBeside(target_);
    if (file_.CreateNew(candidate, permissions)) {
      temporary_ = std::move(candidate);
      break;
    }
    if (errno != EEXIST) {
      return false;
    }
  }
  if (temporary_.empty()) {
    return false;
  }
  if (replacing) {
    KeepOwner(file_.handle(), old);
    // The mask took bits away at creation, and a change of owner may have cleared some: put
    // the old file's bits back. Without them the file must not take the old one's place.
    if (::fchmod(file_.handle(), old.st_mode & 0777) != 0) {
      Discard();
      return false;
    }
  }
  return true;
}

bool ReplacementFile::Commit() {
  if (temporary_.empty() || !file_.Sync() || !file_.Close() ||
      !CurrentFileIo().Rename(temporary_, target_)) {
    Discard();
    return false;
  }
  temporary_.clear();
  SyncFolder(FolderOf(target_));
  return true;
}

void ReplacementFile::Discard() {
  file_.Close();
  if (!temporary_.empty()) {
    RemoveFile(temporary_);
    temporary_.clear();
  }
}

}  // namespace seedcraft::platform
