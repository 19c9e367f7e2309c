#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "core/platform/files.h"
#include "core/platform/windows/security_to_keep.h"
#include "core/platform/windows/system_path.h"
#include "core/platform/windows/unique_handle.h"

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

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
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
    facts.identity = IdentityOf(info);
    facts.links = info.nNumberOfLinks;
  } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    // A link that leads nowhere names nothing.
    facts = {};
  }
  if (facts.kind == PathKind::Folder) {
    facts.size = 0;
  }
  return true;
}

bool FileIo::Identify(NativeHandle handle, FileIdentity& identity, FileError& error) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) {
    error = ErrorFrom(GetLastError());
    return false;
  }
  identity = IdentityOf(info);
  return true;
}

bool FileIo::IdentifyName(const std::string& path, FileIdentity& identity, FileError& error) {
  const SystemPath wide(path);
  if (!wide.ok()) {
    error = kNoMemoryForPath;
    return false;
  }
  const UniqueHandle named(CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                       nullptr));
  if (!named) {
    error = ErrorFrom(GetLastError());
    return false;
  }
  return Identify(named.get(), identity, error);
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
  if (mode != CreateMode::CreateOrTruncate) {
    // A new file is one of our own being written: it may be deleted while it is open, so that a
    // window can remove what a stuck writer leaves, but no other program may write it, which is
    // what tells a live writer's temporary file from an abandoned one. A temporary file is hidden
    // (a leading dot hides nothing on Windows) and takes the old file's security later.
    const bool temporary = mode == CreateMode::Temporary;
    const auto create = [&](DWORD access) {
      return CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         CREATE_NEW, temporary ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    };
    handle = create(GENERIC_WRITE | (temporary ? WRITE_DAC | READ_CONTROL : 0));
    // A folder whose list denies the creator those rights still takes the file; CopyAccess then
    // fails, and the old file is written in place.
    if (handle == INVALID_HANDLE_VALUE && temporary && GetLastError() == ERROR_ACCESS_DENIED) {
      handle = create(GENERIC_WRITE);
    }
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

// The sharing mode of the writer's handle keeps cleaners away. No second handle may outlive it:
// a file that a window deleted while it was open (a stuck job's) goes only with its last handle,
// and must be gone before the replace.
bool FileIo::Hold(NativeHandle, const std::string&, NativeHandle&, FileError& error) {
  error = FileError::Unsupported;
  return false;
}

bool FileIo::Lock(NativeHandle, FileError& error) {
  error = FileError::Unsupported;
  return false;
}

namespace {

struct LocalFreer {
  void operator()(void* memory) const { LocalFree(memory); }
};

// The user this process runs as; empty when it cannot be told.
std::vector<unsigned char> ProcessUser() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    return {};
  }
  const UniqueHandle owned(token);
  DWORD needed = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
  std::vector<unsigned char> user(needed);
  if (needed == 0 || !GetTokenInformation(token, TokenUser, user.data(), needed, &needed)) {
    return {};
  }
  return user;
}

// Whether the file open as `handle` (with READ_CONTROL) is owned by `owner`.
bool OwnedBy(HANDLE handle, PSID owner) {
  PSID fileOwner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &fileOwner, nullptr,
                      nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  const std::unique_ptr<void, LocalFreer> freed(descriptor);
  return fileOwner != nullptr && EqualSid(fileOwner, owner);
}

}  // namespace

// The new file takes the old one's access list; a file of another owner, whom this user cannot
// make the owner of a new file, is written in place instead. A volume without security (FAT,
// exFAT) has nothing to keep: its files are replaced as they are.
bool FileIo::CopyAccess(NativeHandle handle, const std::string& model, FileError& error) {
  const SystemPath wide(model);
  if (!wide.ok()) {
    error = kNoMemoryForPath;
    return false;
  }
  FoundSecurity found;
  found.volumeAnswered = GetVolumeInformationByHandleW(handle, nullptr, 0, nullptr, nullptr,
                                                       &found.volumeFlags, nullptr, 0) != FALSE;
  PSID owner = nullptr;
  PACL access = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  found.read = GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT,
                                     OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                                     nullptr, &access, nullptr, &descriptor) == ERROR_SUCCESS;
  const std::unique_ptr<void, LocalFreer> freed(found.read ? descriptor : nullptr);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  found.read = found.read && GetSecurityDescriptorControl(descriptor, &control, &revision);
  found.hasOwner = found.read && owner != nullptr;
  found.sameOwner = found.hasOwner && OwnedBy(handle, owner);
  switch (SecurityToKeepFor(found)) {
    case SecurityToKeep::Nothing:
      return true;
    case SecurityToKeep::Unkeepable:
      error = FileError::Unsupported;
      return false;
    case SecurityToKeep::AccessList:
      break;
  }
  // A protected list keeps only its own entries; any other also takes the folder's inherited ones
  // again, as the old file did.
  const SECURITY_INFORMATION what =
      DACL_SECURITY_INFORMATION |
      ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                          : UNPROTECTED_DACL_SECURITY_INFORMATION);
  if (SetSecurityInfo(handle, SE_FILE_OBJECT, what, nullptr, nullptr, access, nullptr) !=
      ERROR_SUCCESS) {
    error = FileError::Unsupported;
    return false;
  }
  return true;
}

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

namespace {

// The class and flags of FILE_RENAME_INFO's POSIX form, which older headers lack.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kRenameReplaceIfExists = 0x1;
constexpr DWORD kRenamePosixSemantics = 0x2;

// Gives the file open as `file` (with DELETE access) the name `to`, replacing a file there, in one
// rename: with POSIX semantics where the system has them, otherwise the classic replace, which is
// one rename too (measured under Wine 8, which refuses the first with ERROR_INVALID_PARAMETER).
bool RenameOver(HANDLE file, const std::wstring& to) {
  const DWORD nameBytes = static_cast<DWORD>(to.size() * sizeof(wchar_t));
  // The name follows the fixed part, with room for a terminating zero.
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->RootDirectory = nullptr;
  info->FileNameLength = nameBytes;
  std::memcpy(info->FileName, to.data(), nameBytes);
  const DWORD flags = kRenameReplaceIfExists | kRenamePosixSemantics;
  std::memcpy(buffer.data(), &flags, sizeof flags);
  const auto size = static_cast<DWORD>(buffer.size());
  if (SetFileInformationByHandle(file, kFileRenameInfoEx, info, size)) {
    return true;
  }
  const DWORD code = GetLastError();
  if (code != ERROR_INVALID_PARAMETER && code != ERROR_NOT_SUPPORTED &&
      code != ERROR_INVALID_FUNCTION) {
    return false;
  }
  std::memset(buffer.data(), 0, sizeof flags);
  info->ReplaceIfExists = TRUE;
  return SetFileInformationByHandle(file, FileRenameInfo, info, size);
}

}  // namespace

bool FileIo::Replace(const std::string& from, const std::string& to, FileError& error) {
  const SystemPath source(from);
  const SystemPath target(to);
  if (!source.ok() || !target.ok()) {
    error = kNoMemoryForPath;
    return false;
  }
  // The writer's own handle shares deletion, so this one may rename the file while it is held.
  const UniqueHandle file(CreateFileW(source.c_str(), DELETE | FILE_WRITE_ATTRIBUTES, kShareAll,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                      nullptr));
  if (!file) {
    return Failed(error);
  }
  // The new file shows as the old one did (its hidden or system mark, say), and no longer as a
  // hidden temporary file, before it takes the old one's place.
  constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD old = GetFileAttributesW(target.c_str());
  const DWORD kept =
      old == INVALID_FILE_ATTRIBUTES ? FILE_ATTRIBUTE_ARCHIVE : old & kKeptAttributes;
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
  if (!SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic)) {
    return Failed(error);
  }
  try {
    return RenameOver(file.get(), target.str()) || Failed(error);
  } catch (const std::bad_alloc&) {
    error = kNoMemoryForPath;
    return false;
  }
}

bool FileIo::Remove(const std::string& path, FileError& error) {
  const SystemPath wide(path);
  if (!wide.ok()) {
    error = kNoMemoryForPath;
    return false;
  }
  return DeleteFileW(wide.c_str()) || Failed(error);
}

bool FileIo::FindNames(const std::string& folder, const std::string& prefix,
                       std::vector<std::string>& names, FileError& error) {
  // The system matches the pattern: the other entries of a large folder never reach the program.
  std::wstring pattern = ExtendedLengthPath(folder);
  if (!pattern.ends_with(L'\\')) {
    pattern += L'\\';
  }
  pattern += WideFromUtf8(prefix);
  pattern += L'*';
  WIN32_FIND_DATAW found{};
  const HANDLE first =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (first == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_FILE_NOT_FOUND || Failed(error);
  }
  struct FindCloser {
    void operator()(HANDLE find) const { FindClose(find); }
  };
  const std::unique_ptr<void, FindCloser> find(first);
  do {
    names.push_back(Utf8FromWide(found.cFileName));
  } while (FindNextFileW(find.get(), &found));
  return GetLastError() == ERROR_NO_MORE_FILES || Failed(error);
}

bool FileIo::RemoveAbandoned(const std::string& path, FileError& error) {
  const SystemPath wide(path);
  if (!wide.ok()) {
    error = kNoMemoryForPath;
    return false;
  }
  // Sharing no writing: a live writer's handle bars this open. The link itself is opened, never
  // what it leads to, and a folder not at all.
  const UniqueHandle file(CreateFileW(wide.c_str(), DELETE | READ_CONTROL | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) {
    return Failed(error);
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info)) {
    return Failed(error);
  }
  const std::vector<unsigned char> user = ProcessUser();
  if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
      info.nNumberOfLinks != 1 || user.empty() ||
      !OwnedBy(file.get(), reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid)) {
    error = FileError::AccessDenied;
    return false;
  }
  // Between the writer's last handle and its rename a file is held by nothing: one written a
  // moment ago may be on its way to its place.
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& time) {
    return static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
  };
  constexpr std::uint64_t kMomentTicks = 2 * 10'000'000;  // 2 s in units of 100 ns
  if (ticks(now) < ticks(info.ftLastWriteTime) + kMomentTicks) {
    error = FileError::Busy;
    return false;
  }
  // Deleting through the handle removes the very file that was looked at.
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  return SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition,
                                    sizeof disposition) ||
         Failed(error);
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
