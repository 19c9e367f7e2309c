#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/platform/file_identity.h"

// The system calls under the file layer, and the means of tests to stand in for them.
namespace seedcraft::platform {

#ifdef _WIN32
using NativeHandle = void*;
#else
using NativeHandle = int;
#endif

// Why a call of the file layer failed, in terms every system can answer.
enum class FileError : std::uint8_t {
  None,
  NotFound,      // the path, or a folder on the way to it, does not exist
  Exists,        // a new file was asked for where a path already exists
  AccessDenied,  // no right to do this, or a read-only file system
  NoSpace,       // no free block or file entry left, or over the quota
  IsFolder,      // a file was asked for and the path names a folder
  Busy,          // another program holds the file in a way that bars this
  Unsupported,   // the system or the file system has no such operation
  Failed,        // anything else: an I/O error, a lost device, a name too long
};

// What a file is opened for. An existing file is never cut by opening it.
enum class FileAccess : std::uint8_t {
  Read,   // others may read it at the same time, not write it
  Write,  // for writing over its bytes where they are
};

// How FileIo::Create makes a file for writing.
enum class CreateMode : std::uint8_t {
  CreateOrTruncate,  // an existing file is cut to zero length
  New,               // fails with FileError::Exists when the path exists
  // As New, for the bytes that are to replace a file beside it: hidden where hiding is an
  // attribute (a leading dot hides it elsewhere), and open for its rights to be set.
  Temporary,
};

// Who may open a newly created file.
enum class NewFileAccess : std::uint8_t {
  OwnerOnly,  // until it is given other rights: a temporary file that is still being written
  Default,    // as the system gives any new file of the user (the process's mask applies)
};

enum class PathKind : std::uint8_t { Missing, File, Folder, Other };

struct PathFacts {
  PathKind kind = PathKind::Missing;
  std::int64_t size = 0;    // of a file, and of an Other (a device) where the system tells it
  FileIdentity identity;    // all zero where the system tells none
  std::uint64_t links = 0;  // the names of a file; 0 where the system tells none
};

// The system calls behind the file layer, one implementation per operating system. Tests derive
// from it to inject failures (a full disk, a failing close, a folder that takes no new file)
// without touching real devices. Every call that can fail answers whether it succeeded and, when
// not, leaves the reason in `error`.
class FileIo {
 public:
  virtual ~FileIo() = default;

  // What `path` names after following links. A missing path is no failure: kind Missing.
  virtual bool Query(const std::string& path, PathFacts& facts, FileError& error);
  // The identity of the file open as `handle`, whatever name it has now or none.
  virtual bool Identify(NativeHandle handle, FileIdentity& identity, FileError& error);
  // The identity of what `path` itself names, a link included (no link is followed); NotFound
  // when nothing has that name.
  virtual bool IdentifyName(const std::string& path, FileIdentity& identity, FileError& error);
  // Opens an existing file. Never waits for another program (a pipe that nobody writes to);
  // a folder fails with IsFolder.
  virtual bool Open(const std::string& path, FileAccess access, NativeHandle& handle,
                    FileError& error);
  // Opens `path` for writing, making the file when it is missing.
  virtual bool Create(const std::string& path, CreateMode mode, NewFileAccess access,
                      NativeHandle& handle, FileError& error);
  // A file for writing in `folder` that has no name: if the process dies before LinkUnnamed the
  // system removes it. Unsupported where the system or the folder's file system has no such
  // file.
  virtual bool CreateUnnamed(const std::string& folder, NewFileAccess access, NativeHandle& handle,
                             FileError& error);
  // Gives a file from CreateUnnamed the name `path`, which must not exist yet (Exists). Never
  // called where CreateUnnamed is Unsupported.
  virtual bool LinkUnnamed(NativeHandle handle, const std::string& path, FileError& error);
  // A second handle on the file open as `handle` (just made at `path`; empty for an unnamed
  // file) that marks it as in use by a live writer until the second handle is closed, also after
  // `handle` is: RemoveAbandoned leaves such a file alone. Fails with Exists when `path` no longer
  // leads to the file (a cleaner took it before it was marked), with Busy when someone else
  // holds the mark for longer than a cleaner does, and with Unsupported where there is no mark to
  // keep (Lock), so that no second handle is kept.
  virtual bool Hold(NativeHandle handle, const std::string& path, NativeHandle& keeper,
                    FileError& error);
  // Takes, without waiting, the exclusive lock by which Hold marks a file and RemoveAbandoned
  // makes sure that no writer holds it; it lasts as long as the open file. Busy when someone
  // holds it, Unsupported where the file system keeps no locks (NFS without its lock service):
  // there Hold answers Unsupported too and the writer goes on unmarked, and RemoveAbandoned,
  // which cannot tell an abandoned file there, takes none. Unsupported on Windows, where the
  // writer's sharing mode is the mark.
  virtual bool Lock(NativeHandle handle, FileError& error);
  // Gives the new file `handle` everything of the file at `model` that decides who may use it:
  // owner, group, access rights, access lists and extended attributes (the security descriptor
  // on Windows). Fails with Unsupported when any of it cannot be given, for instance to a file
  // of another owner that this user may not hand a file to: such a file is to be written where
  // it is.
  virtual bool CopyAccess(NativeHandle handle, const std::string& model, FileError& error);
  virtual bool Length(NativeHandle handle, std::int64_t& length, FileError& error);
  // Hints that the file will be read once from start to end; nothing where there is no hint.
  virtual void AdviseSequential(NativeHandle handle);
  // Bytes read at the file position (0 at the end of the file), -1 on error.
  virtual std::int64_t Read(NativeHandle handle, void* buffer, std::size_t size, FileError& error);
  // Bytes read at `offset`, for parts of a file taken out of order and from several threads at
  // once; the file position afterwards is unspecified. 0 at the end of the file, -1 on error.
  virtual std::int64_t ReadAt(NativeHandle handle, void* buffer, std::size_t size,
                              std::int64_t offset, FileError& error);
  // Bytes written at the file position (possibly fewer than asked), -1 on error.
  virtual std::int64_t Write(NativeHandle handle, const void* data, std::size_t size,
                             FileError& error);
  // Bytes written at `offset` (possibly fewer than asked); the file position afterwards is
  // unspecified. -1 on error.
  virtual std::int64_t WriteAt(NativeHandle handle, const void* data, std::size_t size,
                               std::int64_t offset, FileError& error);
  // Cuts or extends the file to `length` bytes.
  virtual bool Resize(NativeHandle handle, std::int64_t length, FileError& error);
  // Pushes the written bytes to the device (nothing to do for a pipe or a terminal).
  virtual bool Sync(NativeHandle handle, FileError& error);
  // The handle is gone afterwards even when the answer is false (the bytes may be lost then).
  virtual bool Close(NativeHandle handle, FileError& error);
  // Puts the file `from` in the place of `to` in one step, with the new name durable when it
  // answers; an existing `to` is replaced.
  virtual bool Replace(const std::string& from, const std::string& to, FileError& error);
  virtual bool Remove(const std::string& path, FileError& error);
  // The names in `folder` that start with `prefix`; no other entry is looked at beyond what the
  // system's own listing costs.
  virtual bool FindNames(const std::string& folder, const std::string& prefix,
                         std::vector<std::string>& names, FileError& error);
  // Removes `path` only when it is a regular file (no link) with one name, owned by this user,
  // that no live writer holds (Hold); false otherwise, with Busy for a file a writer holds.
  virtual bool RemoveAbandoned(const std::string& path, FileError& error);
  // The path a path finally names after every link in it is followed; the path itself when it
  // cannot be resolved (it does not exist yet, for instance).
  virtual std::string ResolveLinks(const std::string& path);
};

FileIo& CurrentFileIo();

// Calls that every user of FileIo repeats: a write carried on over short writes until all
// `size` bytes are written (false at the first failure, a write of nothing counting as one), and
// whether a name still leads to a file found before.
bool WriteAll(FileIo& io, NativeHandle handle, const void* data, std::size_t size,
              FileError& error);
bool WriteAllAt(FileIo& io, NativeHandle handle, const void* data, std::size_t size,
                std::int64_t offset, FileError& error);
// Whether `path` itself (no link followed) names the file of `identity`.
bool NamesFile(FileIo& io, const std::string& path, const FileIdentity& identity);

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

}  // namespace seedcraft::platform
