#include "core/platform/files.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <random>
#include <utility>

#include "core/platform/windows/unique_handle.h"
#include "core/platform/windows/wide_text.h"

namespace seedcraft::platform {
namespace {

FileIo& SystemFileIo() {
  static FileIo io;
  return io;
}

std::atomic<FileIo*> currentIo{nullptr};

// One call moves at most 4 GiB - 1 bytes.
DWORD CallSize(std::size_t size) {
  return static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
}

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
// kept leaves room for the random part within the 255-character limit of a name.
constexpr std::size_t kKeptNameBytes = 200;
constexpr std::size_t kRandomPartLength = 8;
constexpr int kTemporaryNameAttempts = 100;

std::size_t NameStart(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? 0 : separator + 1;
}

// What a path names once links and junctions in it are followed: its attributes and size.
struct PathFacts {
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  std::int64_t size = 0;
};

PathFacts FactsOf(const std::wstring& path) {
  PathFacts facts;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    return facts;
  }
  facts.attributes = data.dwFileAttributes;
  facts.size = static_cast<std::int64_t>(ULARGE_INTEGER{
      {data.nFileSizeLow, data.nFileSizeHigh}}.QuadPart);
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return facts;
  }
  // The attributes above are the link's own; opening it without access reaches its target.
  const UniqueHandle target(CreateFileW(path.c_str(), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                        nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!target || !GetFileInformationByHandle(target.get(), &info)) {
    return PathFacts{};
  }
  facts.attributes = info.dwFileAttributes;
  facts.size = static_cast<std::int64_t>(ULARGE_INTEGER{
      {info.nFileSizeLow, info.nFileSizeHigh}}.QuadPart);
  return facts;
}

// The file a path finally names after every link in it is followed; the path itself when it
// names no link or cannot be resolved.
std::string ResolveLinks(const std::string& path) {
  const std::wstring wide = SystemPath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return path;
  }
  const UniqueHandle file(CreateFileW(wide.c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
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

}  // namespace

std::int64_t QueryFileSize(const std::string& path) {
  if (path.empty()) {
    return kPathMissing;
  }
  const PathFacts facts = FactsOf(SystemPath(path));
  if (facts.attributes == INVALID_FILE_ATTRIBUTES) {
    return kPathMissing;
  }
  return (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? kPathIsFolder : facts.size;
}

bool RemoveFile(const std::string& path) { return DeleteFileW(SystemPath(path).c_str()) != 0; }

bool CanWriteFile(const std::string& path) {
  if (path.empty()) {
    return false;
  }
  const UniqueHandle file(CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  return true;
}

std::string TemporaryPathBeside(const std::string& target) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random(std::random_device{}());

  const std::size_t nameStart = NameStart(target);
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

bool FileIo::Create(const std::string& path, CreateMode mode, std::uint32_t,
                    NativeHandle& handle) {
  const std::wstring wide = SystemPath(path);
  if (mode == CreateMode::New) {
    // Hidden while it is incomplete; it takes the target's attributes when it is committed.
    handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_HIDDEN, nullptr);
    return handle != INVALID_HANDLE_VALUE;
  }
  // Other programs may go on reading the file while it is written.
  handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // Creating over a hidden or system file is refused unless the call repeats those attributes;
    // cutting the existing file is not.
    handle = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  return handle != INVALID_HANDLE_VALUE;
}

bool FileIo::Rename(const std::string& from, const std::string& to) {
  const std::wstring source = SystemPath(from);
  const std::wstring target = SystemPath(to);
  // Replacing keeps what belongs to the old file rather than to its bytes: its security,
  // attributes, creation time and other streams.
  if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (ReplaceFileW(target.c_str(), source.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                     nullptr, nullptr)) {
      return true;
    }
    // The old file is gone at this point and only the move of the new one is left to do.
    if (GetLastError() != ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
      return false;
    }
  }
  return MoveFileExW(source.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::int64_t FileIo::Read(NativeHandle handle, void* buffer, std::size_t size) {
  DWORD got = 0;
  if (!ReadFile(handle, buffer, CallSize(size), &got, nullptr)) {
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  }
  return got;
}

std::int64_t FileIo::ReadAt(NativeHandle handle, void* buffer, std::size_t size,
                            std::int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD got = 0;
  if (!ReadFile(handle, buffer, CallSize(size), &got, &at)) {
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  }
  return got;
}

std::int64_t FileIo::Write(NativeHandle handle, const void* data, std::size_t size) {
  DWORD put = 0;
  if (!WriteFile(handle, data, CallSize(size), &put, nullptr)) {
    return -1;
  }
  return put;
}

bool FileIo::Sync(NativeHandle handle) {
  // A console or a pipe has nothing to push to a disk.
  return FlushFileBuffers(handle) != 0 || GetFileType(handle) != FILE_TYPE_DISK;
}

bool FileIo::Close(NativeHandle handle) { return CloseHandle(handle) != 0; }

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
  // Readers share the file with each other only: one that is being written is not opened.
  // A folder cannot be opened without backup semantics, so it fails here as it should.
  const HANDLE handle = CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  handle_ = handle;
  open_ = true;
  return true;
}

bool InputFile::IsOpen() const { return open_; }

std::int64_t InputFile::Length() const {
  LARGE_INTEGER size{};
  if (!open_ || !GetFileSizeEx(handle_, &size)) {
    return -1;
  }
  return size.QuadPart;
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

// Windows takes the hint only when a file is opened; its read-ahead finds a sequential reader
// by itself.
void InputFile::AdviseSequential() {}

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
  const DWORD attributes = GetFileAttributesW(SystemPath(target_).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    std::string candidate = TemporaryPathBeside(target_);
    if (file_.CreateNew(candidate)) {
      temporary_ = std::move(candidate);
      return true;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      return false;
    }
  }
  return false;
}

bool ReplacementFile::Commit() {
  // The temporary file was hidden while incomplete; a new target must not stay so. An existing
  // one passes its own attributes on when it is replaced.
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (temporary_.empty() ||
      !SetFileInformationByHandle(file_.handle(), FileBasicInfo, &basic, sizeof basic) ||
      !file_.Sync() || !file_.Close()) {
    Discard();
    return false;
  }
  const bool replacing = QueryFileSize(target_) != kPathMissing;
  if (!CurrentFileIo().Rename(temporary_, target_)) {
    // A replacement that failed half way has taken the old file away: the temporary file then
    // holds the only copy of the content and stays.
    if (replacing && QueryFileSize(target_) == kPathMissing) {
      temporary_.clear();
    }
    Discard();
    return false;
  }
  temporary_.clear();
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
