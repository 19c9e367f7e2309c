#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The thin file layer of the core: one implementation per operating system.
namespace seedcraft::platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
using NativeHandle = void*;
#else
inline constexpr char kPathSeparator = '/';
using NativeHandle = int;
#endif

// Size query of a path: -1 when it does not exist, -2 for a folder (or a drive root), otherwise
// the size in bytes.
inline constexpr std::int64_t kPathMissing = -1;
inline constexpr std::int64_t kPathIsFolder = -2;
std::int64_t QueryFileSize(const std::string& path);

bool RemoveFile(const std::string& path);

// The system calls behind InputFile and OutputFile. Tests install their own to inject failures
// (a full disk, a failing close) without touching real devices.
class FileIo {
 public:
  virtual ~FileIo() = default;
  // Bytes read, 0 at the end of the file, -1 on error.
  virtual std::int64_t Read(NativeHandle handle, void* buffer, std::size_t size);
  // Reads at `offset` without moving the file position, so threads can share a handle.
  // Bytes read, 0 at the end of the file, -1 on error.
  virtual std::int64_t ReadAt(NativeHandle handle, void* buffer, std::size_t size,
                              std::int64_t offset);
  // Bytes written (possibly fewer than asked), -1 on error.
  virtual std::int64_t Write(NativeHandle handle, const void* data, std::size_t size);
  virtual bool Sync(NativeHandle handle);
  virtual bool Close(NativeHandle handle);
};

FileIo& CurrentFileIo();

// Installs `io` for its lifetime. Meant for tests; not to be nested across threads.
class ScopedFileIo {
 public:
  explicit ScopedFileIo(FileIo& io);
  ~ScopedFileIo();
  ScopedFileIo(const ScopedFileIo&) = delete;
  ScopedFileIo& operator=(const ScopedFileIo&) = delete;

 private:
  FileIo* previous_;
};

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
  std::int64_t Length() const;
  // Reads up to `size` bytes; loops over short reads until `size` bytes, the end or an error.
  // Returns the bytes read (0 at the end) or -1 on error.
  std::int64_t Read(void* buffer, std::size_t size);
  // Reads up to `size` bytes from `offset` on, looping like Read; the file position is unchanged.
  std::int64_t ReadAt(void* buffer, std::size_t size, std::int64_t offset);
  // Hints that the file will be read once from start to end.
  void AdviseSequential();
  void Close();

 private:
  NativeHandle handle_{};
  bool open_ = false;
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
  // Creates a new file that must not exist yet, readable and writable by its owner only.
  bool CreateNew(const std::string& path);
  bool IsOpen() const;
  // Writes all `size` bytes, or answers false.
  bool Write(const void* data, std::size_t size);
  // Pushes the written bytes to the device.
  bool Sync();
  // Closes the file; false when the system reports a failure (the bytes may be lost).
  bool Close();
  NativeHandle handle() const { return handle_; }

 private:
  NativeHandle handle_{};
  bool open_ = false;
};

}  // namespace seedcraft::platform
