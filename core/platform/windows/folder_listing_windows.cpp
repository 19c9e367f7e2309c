#include "core/platform/folder_listing.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "core/platform/windows/unique_handle.h"
#include "core/platform/windows/wide_text.h"

namespace seedcraft::platform {
namespace {

std::wstring UpperCase(std::wstring text) {
  if (!text.empty()) CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

struct FindCloser {
  void operator()(HANDLE find) const { FindClose(find); }
};

struct FoundEntry {
  std::wstring key;
  FolderItem item;
  bool operator<(const FoundEntry& other) const {
    return key != other.key ? key < other.key : item.name < other.item.name;
  }
};

std::int64_t SizeOf(DWORD low, DWORD high) {
  return static_cast<std::int64_t>(ULARGE_INTEGER{{low, high}}.QuadPart);
}

}  // namespace

bool ListsBefore(const std::string& a, const std::string& b) {
  const std::wstring keyA = UpperCase(WideFromUtf8(a));
  const std::wstring keyB = UpperCase(WideFromUtf8(b));
  return keyA != keyB ? keyA < keyB : a < b;
}

struct FolderListing::Handle {
  std::wstring path;
  UniqueHandle folder;
  std::vector<FoundEntry> entries;
};

FolderListing::FolderListing() = default;
FolderListing::~FolderListing() = default;

bool FolderListing::Open(const std::string& path) {
  handle_ = std::make_unique<Handle>();
  handle_->path = SystemPath(path);
  while (handle_->path.size() > 1 &&
         (handle_->path.back() == L'\\' || handle_->path.back() == L'/')) {
    handle_->path.pop_back();
  }
  return TakeEntries();
}

bool FolderListing::OpenChild(const FolderListing& parent, const std::string& name) {
  if (!parent.handle_) {
    return false;
  }
  std::wstring path = parent.handle_->path + L'\\' + WideFromUtf8(name);
  handle_ = std::make_unique<Handle>();
  handle_->path = std::move(path);
  return TakeEntries();
}

bool FolderListing::TakeEntries() {
  Handle& handle = *handle_;
  // Held open while the listing lives, so that the folder cannot go away under it; a link or a
  // junction is followed to the folder it leads to.
  handle.folder = UniqueHandle(CreateFileW(handle.path.c_str(), 0,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                           nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!handle.folder || !GetFileInformationByHandle(handle.folder.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    handle_.reset();
    return false;
  }
  identity_ = {info.dwVolumeSerialNumber,
               static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};

  WIN32_FIND_DATAW found{};
  const std::wstring pattern = handle.path + L"\\*";
  const HANDLE first = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                        FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (first == INVALID_HANDLE_VALUE) {
    // An empty folder has no entry at all only at a drive root.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) {
      next_ = 0;
      return true;
    }
    handle_.reset();
    return false;
  }
  const std::unique_ptr<void, FindCloser> find(first);
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    FoundEntry entry;
    entry.key = UpperCase(std::wstring(name));
    entry.item.name = Utf8FromWide(name);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      entry.item.kind = FolderItemKind::Folder;
    } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      entry.item.kind = FolderItemKind::File;
      entry.item.size = SizeOf(found.nFileSizeLow, found.nFileSizeHigh);
    } else {
      // A link to a file lists its own size; its target's is the content.
      const UniqueHandle target(
          CreateFileW((handle.path + L'\\' + std::wstring(name)).c_str(), 0,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
      BY_HANDLE_FILE_INFORMATION targetInfo{};
      if (target && GetFileInformationByHandle(target.get(), &targetInfo) &&
          (targetInfo.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        entry.item.kind = FolderItemKind::File;
        entry.item.size = SizeOf(targetInfo.nFileSizeLow, targetInfo.nFileSizeHigh);
      }
    }
    handle.entries.push_back(std::move(entry));
  } while (FindNextFileW(find.get(), &found));
  std::sort(handle.entries.begin(), handle.entries.end());
  next_ = 0;
  return true;
}

bool FolderListing::Next(FolderItem& item) {
  if (!handle_ || next_ == handle_->entries.size()) {
    return false;
  }
  item = std::move(handle_->entries[next_++].item);
  return true;
}

}  // namespace seedcraft::platform
