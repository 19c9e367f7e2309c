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

// Names one file whatever path or link reaches it: another hard link or a bind mount of a file
// has the same identity.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file that `path` leads to after its links; false when there is none.
bool QueryFileIdentity(const std::string& path, FileIdentity& identity);

// True when `path` names no file yet, or a file that this process may open for writing.
bool CanWriteFile(const std::string& path);

// A path in the folder of `target` for a temporary file that is to replace it: a hidden name
// built from the target's own name and a random part, different on every call.
std::string TemporaryPathBeside(const std::string& target);

// How FileIo::Create opens a file for writing.
enum class CreateMode : std::uint8_t {
  CreateOrTruncate,  // an existing file is cut to zero length
  New,               // fails when the path exists
};

// The system calls behind InputFile, OutputFile and ReplacementFile. Tests install their own to
// inject failures (a full disk, a failing close, a folder that takes no new file) without
// touching real devices.
class FileIo {
 public:
  virtual ~FileIo() = default;
  // Opens `path` for writing; a file it creates gets `permissions` less the process's mask.
  // On failure errno says why (EEXIST: a CreateMode::New path that exists).
  virtual bool Create(const std::string& path, CreateMode mode, std::uint32_t permissions,
                      NativeHandle& handle);
  // Moves `from` over `to` in one step; an existing `to` is replaced.
  virtual bool Rename(const std::string& from, const std::string& to);
  // Bytes read, 0 at the end of the file, -1 on error.
  virtual std::int64_t Read(NativeHandle handle, void* buffer, std::size_t size);
  // Reads at `offset` without moving the file position, for parts of a file taken out of order.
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
  // Creates a new file that must not exist yet, by default readable and writable by its owner
  // only.
  bool CreateNew(const std::string& path, std::uint32_t permissions = 0600);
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

// The new content of a file, written to a temporary file beside it that takes its place only
// once it is complete and on the device. Until Commit succeeds the target stays as it was; the
// temporary file is removed on every path that does not end in a successful Commit.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the temporary file beside `target` (beside the file it leads to, when it is a
  // symbolic link), with the target's owner and permission bits, or those of a newly created
  // file when there is no target yet. False when no file can be created there, and for a
  // target that is no regular file (a device or a FIFO is to be written where it is).
  bool Create(const std::string& target);
  OutputFile& file() { return file_; }
  // Syncs and closes the temporary file and moves it over the target.
  bool Commit();
  // Gives the new content up: the temporary file is closed and removed, the target stays.
  void Discard();
  // The temporary file's path while it exists by that name; empty before Create, after Commit
  // or Discard, and for a temporary file that has no name.
  const std::string& temporaryPath() const { return temporary_; }

 private:

  OutputFile file_;
  std::string target_;
  std::string temporary_;
};

}  // namespace seedcraft::platform
