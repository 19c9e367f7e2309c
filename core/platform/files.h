#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/platform/file_io.h"

// Files opened for reading and writing, and the questions about a path that the programs ask.
// Everything here is shared by every system; only the FileIo implementation (one per operating
// system) makes system calls.
namespace seedcraft::platform {

// Size query of a path: -1 when it does not exist, -2 for a folder (or a drive root), otherwise
// the size in bytes.
inline constexpr std::int64_t kPathMissing = -1;
inline constexpr std::int64_t kPathIsFolder = -2;
std::int64_t QueryFileSize(const std::string& path);

bool RemoveFile(const std::string& path);

// The identity of the file that `path` leads to after its links; false when there is none.
bool QueryFileIdentity(const std::string& path, FileIdentity& identity);

// True when `path` names no file yet, or a file that this process may open for writing.
bool CanWriteFile(const std::string& path);

// A file opened for reading only. Closed by its destructor.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Fails for a missing path and for a folder.
  bool Open(const std::string& path);
  bool IsOpen() const;
  // The file's length, -1 when it cannot be taken.
  std::int64_t Length();
  // Reads up to `size` bytes; loops over short reads until `size` bytes, the end or an error.
  // Returns the bytes read (0 at the end) or -1 on error.
  std::int64_t Read(void* buffer, std::size_t size);
  // Reads up to `size` bytes from `offset` on, looping like Read. Safe from several threads at
  // once; a file read this way is not also read with Read.
  std::int64_t ReadAt(void* buffer, std::size_t size, std::int64_t offset);
  // Hints that the file will be read once from start to end.
  void AdviseSequential();
  void Close();
  // Why the last call failed.
  FileError error() const { return error_; }

 private:
  NativeHandle handle_{};
  bool open_ = false;
  FileError error_ = FileError::None;
};

// A file opened for writing, unbuffered. Closed by its destructor (a failure there is not seen:
// callers that care call Close).
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the file, or cuts an existing one to zero length.
  bool CreateOrTruncate(const std::string& path);
  // Creates a new file that must not exist yet.
  bool CreateNew(const std::string& path, NewFileAccess access = NewFileAccess::OwnerOnly);
  // Creates a new temporary file (CreateMode::Temporary) that must not exist yet.
  bool CreateTemporary(const std::string& path, NewFileAccess access);
  // Takes over a handle open for writing.
  void Adopt(NativeHandle handle);
  bool IsOpen() const;
  // Writes all `size` bytes, or answers false.
  bool Write(const void* data, std::size_t size);
  // Pushes the written bytes to the device.
  bool Sync();
  // Closes the file; false when the system reports a failure (the bytes may be lost).
  bool Close();
  NativeHandle handle() const { return handle_; }
  // Why the last call failed.
  FileError error() const { return error_; }

 private:
  NativeHandle handle_{};
  bool open_ = false;
  FileError error_ = FileError::None;
};

}  // namespace seedcraft::platform
