/*
 * Wraps the FileIo of the running system in two move-only owners of an open file, one for reading
 * and one for writing, beside a few one-shot questions about a path. In both owners the flag, not
 * the handle's value, tells whether there is a file to close. Opening or adopting closes the file
 * held before, and reads and writes without an open file fail before they reach the system.
 */
#include "core/platform/files.h"

#include <utility>

namespace seedcraft::platform {
namespace {

// Repeats `readSome(into, want, done)` over short reads until `size` bytes, the end of the file
// (a read of 0) or an error. Returns the bytes read or -1.
template <typename ReadSome>
std::int64_t ReadUntilFullOrEnd(void* buffer, std::size_t size, ReadSome readSome) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t total = 0;
  while (total < size) {
    // With a size of 10 and a first read of 4, the second call gets bytes + 4, wants 6 and is told
    // that 4 are done.
    const std::int64_t got = readSome(bytes + total, size - total, total);
    // An error after some good reads drops their count, though the buffer already holds those
    // bytes.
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
  PathFacts facts;
  FileError error = FileError::None;
  // A query that fails, for want of rights say, gives the same answer as a missing path.
  if (path.empty() || !CurrentFileIo().Query(path, facts, error) ||
      facts.kind == PathKind::Missing) {
    return kPathMissing;
  }
  return facts.kind == PathKind::Folder ? kPathIsFolder : facts.size;
}

bool RemoveFile(const std::string& path) {
  FileError error = FileError::None;
  return CurrentFileIo().Remove(path, error);
}

bool QueryFileIdentity(const std::string& path, FileIdentity& identity) {
  PathFacts facts;
  FileError error = FileError::None;
  // A default identity counts as none, so that two files of unknown identity are not taken for the
  // same one; the caller's value is left as it was.
  if (path.empty() || !CurrentFileIo().Query(path, facts, error) ||
      facts.kind == PathKind::Missing || facts.identity == FileIdentity{}) {
    return false;
  }
  identity = facts.identity;
  return true;
}

bool CanWriteFile(const std::string& path) {
  if (path.empty()) {
    return false;
  }
  FileIo& io = CurrentFileIo();
  NativeHandle handle{};
  FileError error = FileError::None;
  if (!io.Open(path, FileAccess::Write, handle, error)) {
    // A missing file counts as writable; whether its folder would take a new one is not asked.
    return error == FileError::NotFound;
  }
  io.Close(handle, error);
  return true;
}

InputFile::~InputFile() { Close(); }

// Clearing the other's flag leaves one owner, so the handle is not closed twice.
InputFile::InputFile(InputFile&& other) noexcept
    : handle_(other.handle_), open_(std::exchange(other.open_, false)), error_(other.error_) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    open_ = std::exchange(other.open_, false);
    error_ = other.error_;
  }
  return *this;
}

bool InputFile::Open(const std::string& path) {
  Close();
  open_ = CurrentFileIo().Open(path, FileAccess::Read, handle_, error_);
  return open_;
}

bool InputFile::IsOpen() const { return open_; }

std::int64_t InputFile::Length() {
  std::int64_t length = -1;
  if (!open_ || !CurrentFileIo().Length(handle_, length, error_)) {
    return -1;
  }
  return length;
}

std::int64_t InputFile::Read(void* buffer, std::size_t size) {
  if (!open_) {
    return -1;
  }
  FileIo& io = CurrentFileIo();
  // The offset argument goes unused because the handle's own position moves on with each read.
  return ReadUntilFullOrEnd(buffer, size, [&](unsigned char* into, std::size_t want, std::size_t) {
    return io.Read(handle_, into, want, error_);
  });
}

std::int64_t InputFile::ReadAt(void* buffer, std::size_t size, std::int64_t offset) {
  if (!open_ || offset < 0) {
    return -1;
  }
  FileIo& io = CurrentFileIo();
  // Each thread reading at once has its own error; the file's own record keeps none of them.
  FileError error = FileError::None;
  return ReadUntilFullOrEnd(
      buffer, size, [&](unsigned char* into, std::size_t want, std::size_t done) {
        // With an offset of 100 and 30 bytes done, the next read starts at 130; the shared
        // position is not used.
        return io.ReadAt(handle_, into, want, offset + static_cast<std::int64_t>(done), error);
      });
}

void InputFile::AdviseSequential() {
  if (open_) {
    CurrentFileIo().AdviseSequential(handle_);
  }
}

void InputFile::Close() {
  if (open_) {
    CurrentFileIo().Close(handle_, error_);
    open_ = false;
  }
}

OutputFile::~OutputFile() { Close(); }

OutputFile::OutputFile(OutputFile&& other) noexcept
    : handle_(other.handle_), open_(std::exchange(other.open_, false)), error_(other.error_) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    open_ = std::exchange(other.open_, false);
    error_ = other.error_;
  }
  return *this;
}

bool OutputFile::CreateOrTruncate(const std::string& path) {
  Close();
  open_ = CurrentFileIo().Create(path, CreateMode::CreateOrTruncate, NewFileAccess::Default,
                                 handle_, error_);
  return open_;
}

bool OutputFile::CreateNew(const std::string& path, NewFileAccess access) {
  Close();
  open_ = CurrentFileIo().Create(path, CreateMode::New, access, handle_, error_);
  return open_;
}

bool OutputFile::CreateTemporary(const std::string& path, NewFileAccess access) {
  Close();
  open_ = CurrentFileIo().Create(path, CreateMode::Temporary, access, handle_, error_);
  return open_;
}

// Ownership passes here: the caller must not close the handle afterwards. InPlaceWrite uses this
// to hold a file that was opened without being cut.
void OutputFile::Adopt(NativeHandle handle) {
  Close();
  handle_ = handle;
  open_ = true;
}

bool OutputFile::IsOpen() const { return open_; }

bool OutputFile::Write(const void* data, std::size_t size) {
  if (!open_) {
    return false;
  }
  return WriteAll(CurrentFileIo(), handle_, data, size, error_);
}

bool OutputFile::Sync() { return open_ && CurrentFileIo().Sync(handle_, error_); }

// Closing a file that is not open counts as success, so closing twice does no harm.
bool OutputFile::Close() {
  if (!open_) {
    return true;
  }
  // The flag falls before the result is known, since a handle is gone even when its close fails; a
  // second try could hit a file that has got the same number since.
  open_ = false;
  return CurrentFileIo().Close(handle_, error_);
}

}  // namespace seedcraft::platform
