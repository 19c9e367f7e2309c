#include <windows.h>

#include <algorithm>
#include <limits>

#include "core/platform/files.h"
#include "core/platform/windows/unique_handle.h"
#include "core/platform/windows/wide_text.h"

namespace seedcraft::platform {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

FileError ErrorFrom(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return FileError::NotFound;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return FileError::Exists;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return FileError::AccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FileError::NoSpace;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return FileError::Busy;
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED:
    case ERROR_INVALID_FUNCTION:
      return FileError::Unsupported;
    default:
      return FileError::Failed;
  }
}

// A path that could not be converted for the system: memory ran out.
constexpr FileError kNoMemoryForPath = FileError::Failed;

bool Failed(FileError& error) {
  error = ErrorFrom(GetLastError());
  return false;
}

// One call moves at most 4 GiB - 1 bytes.
DWORD CallSize(std::size_t size) {
  return static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
}

OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return at;
}

std::int64_t SizeOf(DWORD low, DWORD high) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(high) << 32 | low);
}

bool IsFolderPath(const SystemPath& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Opening without any access reaches what a link or junction leads to, without a sharing
// conflict with anyone.
UniqueHandle OpenForFacts(const SystemPath& path) {
  return UniqueHandle(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

}  // namespace

bool FileIo::Query(const std::string& path, PathFacts& facts, FileError& error) {
  facts = {};
  const SystemPath wide(path);
  if (!wide.ok()) {
    error = kNoMemoryForPath;
    return false;
  }
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
    const FileError why = ErrorFrom(GetLastError());
    if (why == FileError::NotFound) {
      return true;
    }
    error = why;
    return false;
  }
  facts.kind =
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
  facts.size = SizeOf(data.nFileSizeLow, data.nFileSizeHigh);
  // The identity, and for a link the facts of what it leads to, come from the file itself.
  const UniqueHandle target = OpenForFacts(wide);
  BY_HANDLE_FILE_INFORMATION info{};
  if (target && GetFileInformationByHandle(target.get(), &info)) {
    facts.kind =
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
    facts.size = SizeOf(info.nFileSizeLow, info.nFileSizeHigh);
    facts.identity = {info.dwVolumeSerialNumber,
                      static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
  } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    // A link that leads nowhere names nothing.
    facts = {};
  }
  if (facts.kind == PathKind::Folder) {
    facts.size = 0;
  }
  return true;
}

bool FileIo::Open(const std::string& path, FileAccess access, NativeHandle& handle,
                  FileError& error) {
  // Readers share the file with other readers only, so a file that another program is writing
  // is not opened. Opening a pipe never waits on Windows.
  const SystemPath wide(path);
  if (!wide.ok()) {
    error = kNoMemoryForPath;
    return false;
  }
  const HANDLE opened =
      CreateFileW(wide.c_str(), access == FileAccess::Read ? GENERIC_READ : GENERIC_WRITE,
                  FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    // A folder cannot be opened without backup semantics and answers with access denied.
    const DWORD code = GetLastError();
    error =
        code == ERROR_ACCESS_DENIED && IsFolderPath(wide) ? FileError::IsFolder : ErrorFrom(code);
    return false;
  }
  handle = opened;
  return true;
}

bool FileIo::Create(const std::string& path, CreateMode mode, NewFileAccess, NativeHandle& handle,
                    FileError& error) {
  // A new file takes the rights its folder passes on, as every new file of the user does.
  const SystemPath wide(path);
  if (!wide.ok()) {
    error = kNoMemoryForPath;
    return false;
  }
  if (mode == CreateMode::New) {
    // A new file is one of our own being written (a temporary file): it may be deleted while it
    // is open, so that a window can remove what a stuck writer leaves.
    handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle != INVALID_HANDLE_VALUE || Failed(error);
  }
  // Other programs may go on reading the file while it is written.
  handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    return true;
  }
  const DWORD code = GetLastError();
  // Creating over a hidden or system file is refused unless the call repeats those attributes;
  // opening it alone and cutting it is not.
  if (code == ERROR_ACCESS_DENIED && !IsFolderPath(wide)) {
    handle = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      return true;
    }
    return Failed(error);
  }
  error = ErrorFrom(code);
  return false;
}

// A file can be marked for deletion on close but not lose its name, so there is no unnamed file.
bool FileIo::CreateUnnamed(const std::string&, NewFileAccess, NativeHandle&, FileError& error) {
  error = FileError::Unsupported;
  return false;
}

bool FileIo::LinkUnnamed(NativeHandle, const std::string&, FileError& error) {
  error = FileError::Unsupported;
  return false;
}

// Replace passes the old file's security, attributes and streams on to the new one.
bool FileIo::CopyAccess(NativeHandle, const std::string&, FileError&) { return true; }

bool FileIo::Length(NativeHandle handle, std::int64_t& length, FileError& error) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle, &size)) {
    return Failed(error);
  }
  length = size.QuadPart;
  return true;
}

// The hint exists only as a flag at opening; the system's read-ahead finds a sequential reader
// by itself.
void FileIo::AdviseSequential(NativeHandle) {}

std::int64_t FileIo::Read(NativeHandle handle, void* buffer, std::size_t size, FileError& error) {
  DWORD got = 0;
  if (!ReadFile(handle, buffer, CallSize(size), &got, nullptr)) {
    // The writer of a pipe went away: that is its end.
    if (GetLastError() == ERROR_BROKEN_PIPE) {
      return 0;
    }
    Failed(error);
    return -1;
  }
  return got;
}

std::int64_t FileIo::ReadAt(NativeHandle handle, void* buffer, std::size_t size,
                            std::int64_t offset, FileError& error) {
  OVERLAPPED at = At(offset);
  DWORD got = 0;
  if (!ReadFile(handle, buffer, CallSize(size), &got, &at)) {
    if (GetLastError() == ERROR_HANDLE_EOF) {
      return 0;
    }
    Failed(error);
    return -1;
  }
  return got;
}

std::int64_t FileIo::Write(NativeHandle handle, const void* data, std::size_t size,
                           FileError& error) {
  DWORD put = 0;
  if (!WriteFile(handle, data, CallSize(size), &put, nullptr)) {
    Failed(error);
    return -1;
  }
  return put;
}

std::int64_t FileIo::WriteAt(NativeHandle handle, const void* data, std::size_t size,
                             std::int64_t offset, FileError& error) {
  OVERLAPPED at = At(offset);
  DWORD put = 0;
  if (!WriteFile(handle, data, CallSize(size), &put, &at)) {
    Failed(error);
    return -1;
  }
  return put;
}

bool FileIo::Resize(NativeHandle handle, std::int64_t length, FileError& error) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = length;
  return SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end) || Failed(error);
}

// A pipe or a console has nothing to push to a disk.
bool FileIo::Sync(NativeHandle handle, FileError& error) {
  return FlushFileBuffers(handle) || GetFileType(handle) != FILE_TYPE_DISK || Failed(error);
}

bool FileIo::Close(NativeHandle handle, FileError& error) {
  return CloseHandle(handle) || Failed(error);
}

bool FileIo::Replace(const std::string& from, const std::string& to, FileError& error) {
  const SystemPath source(from);
  const SystemPath target(to);
  if (!source.ok() || !target.ok()) {
    error = kNoMemoryForPath;
    return false;
  }
  const DWORD old = GetFileAttributesW(target.c_str());
  if (old == INVALID_FILE_ATTRIBUTES) {
    return MoveFileExW(source.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
           Failed(error);
  }
  // Replacing keeps what belongs to the old file rather than to its bytes: its security,
  // attributes, creation time and other streams. With a backup name no failure half way can lose
  // the old file: it is either still at its place or at the backup name.
  // The backup's name is none that the cleaning of leftover temporary files takes: if the old file
  // cannot be moved back after a failed replace, that name is where its bytes are.
  const SystemPath backup(TemporaryPathBeside(to) + ".old");
  if (!backup.ok()) {
    error = kNoMemoryForPath;
    return false;
  }
  // The new file takes the old one's attributes before it takes its place: Wine's ReplaceFileW
  // does not pass them on.
  constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  if ((old & kKeptAttributes) != 0 && !SetFileAttributesW(source.c_str(), old & kKeptAttributes)) {
    return Failed(error);
  }
  if (ReplaceFileW(target.c_str(), source.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS,
                   nullptr, nullptr)) {
    // A backup that cannot go now holds only the replaced bytes; it stays beside the file.
    DeleteFileW(backup.c_str());
    return true;
  }
  const DWORD code = GetLastError();
  if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
    MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
  }
  error = ErrorFrom(code);
  return false;
}

bool FileIo::Remove(const std::string& path, FileError& error) {
  const SystemPath wide(path);
  if (!wide.ok()) {
    error = kNoMemoryForPath;
    return false;
  }
  return DeleteFileW(wide.c_str()) || Failed(error);
}

std::string FileIo::ResolveLinks(const std::string& path) {
  const SystemPath wide(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return path;
  }
  const UniqueHandle file = OpenForFacts(wide);
  if (!file) return path;
  const DWORD needed = GetFinalPathNameByHandleW(file.get(), nullptr, 0, FILE_NAME_NORMALIZED);
  if (needed == 0) return path;
  std::wstring final(needed, L'\0');
  const DWORD written =
      GetFinalPathNameByHandleW(file.get(), final.data(), needed, FILE_NAME_NORMALIZED);
  if (written == 0 || written >= needed) return path;
  final.resize(written);
  return Utf8FromWide(final);
}

}  // namespace seedcraft::platform
