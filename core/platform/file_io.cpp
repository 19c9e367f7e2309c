/*
 * Picks the FileIo in force and builds complete writes on its partial ones. CurrentFileIo answers
 * the object a ScopedFileIo has put in a shared atomic pointer, or a default when that is null.
 * The helpers use the FileIo they are passed and never look up the current one.
 */
#include "core/platform/file_io.h"

#include <atomic>

namespace seedcraft::platform {
namespace {

FileIo& SystemFileIo() {
  static FileIo io;
  return io;
}

std::atomic<FileIo*> currentIo{nullptr};

// Repeats `writeSome(from, left, done)` over short writes until all `size` bytes are written.
template <typename WriteSome>
bool WriteAllWith(const void* data, std::size_t size, FileError& error, WriteSome writeSome) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const std::int64_t put = writeSome(bytes + done, size - done, done);
    // A negative count comes with its reason already in `error`; zero brings none, and repeating
    // it might never end, so it becomes Failed.
    if (put <= 0) {
      if (put == 0) {
        error = FileError::Failed;
      }
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

FileIo& CurrentFileIo() {
  FileIo* io = currentIo.load(std::memory_order_acquire);
  return io != nullptr ? *io : SystemFileIo();
}

// Each scope puts back the pointer it found, so nested scopes must end in reverse order, and `io`
// must outlive its scope.
ScopedFileIo::ScopedFileIo(FileIo& io)
    : previous_(currentIo.exchange(&io, std::memory_order_acq_rel)) {}

ScopedFileIo::~ScopedFileIo() { currentIo.store(previous_, std::memory_order_release); }

bool WriteAll(FileIo& io, NativeHandle handle, const void* data, std::size_t size,
              FileError& error) {
  return WriteAllWith(data, size, error,
                      [&](const unsigned char* from, std::size_t left, std::size_t) {
                        return io.Write(handle, from, left, error);
                      });
}

bool WriteAllAt(FileIo& io, NativeHandle handle, const void* data, std::size_t size,
                std::int64_t offset, FileError& error) {
  return WriteAllWith(
      data, size, error, [&](const unsigned char* from, std::size_t left, std::size_t done) {
        return io.WriteAt(handle, from, left, offset + static_cast<std::int64_t>(done), error);
      });
}

bool NamesFile(FileIo& io, const std::string& path, const FileIdentity& identity) {
  FileIdentity named;
  FileError error = FileError::None;
  // A failed lookup, a missing name included, answers false and its reason is dropped.
  return io.IdentifyName(path, named, error) && named == identity;
}

}  // namespace seedcraft::platform
