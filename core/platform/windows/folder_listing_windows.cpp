#include <windows.h>

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "core/platform/folder_listing.h"
#include "core/platform/windows/system_path.h"
#include "core/platform/windows/unique_handle.h"

namespace seedcraft::platform {
namespace {

struct FindCloser {
  void operator()(HANDLE find) const { FindClose(find); }
};

std::int64_t SizeOf(DWORD low, DWORD high) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(high) << 32 | low);
}

// Opening without any access follows a link or junction and conflicts with nobody.
UniqueHandle OpenWithoutAccess(const std::wstring& path) {
  return UniqueHandle(CreateFileW(path.c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// A name inside `folder`; a drive root already ends in its separator, and the \\?\ form takes
// no doubled one.
std::wstring Inside(const std::wstring& folder, std::wstring_view name) {
  std::wstring path = folder;
  if (!path.ends_with(L'\\')) {
    path += L'\\';
  }
  path += name;
  return path;
}

struct ListedFolder {
  std::wstring path;    // with no separator at its end but a drive root's
  UniqueHandle handle;  // held open, so that the folder listed cannot be swapped for another
};

// The open folder at `path` with its identity and its entries, kinds and sizes, in the order the
// system gives them; nothing when it cannot be listed.
std::optional<ListedFolder> ListFolder(std::wstring path, FileIdentity& identity,
                                       std::vector<FolderItem>& entries) {
  // A drive root keeps its separator: without it the path names the volume itself.
  while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/') &&
         path[path.size() - 2] != L':') {
    path.pop_back();
  }
  ListedFolder listed{.path = {}, .handle = OpenWithoutAccess(path)};
  BY_HANDLE_FILE_INFORMATION info{};
  if (!listed.handle || !GetFileInformationByHandle(listed.handle.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return std::nullopt;
  }
  identity = {info.dwVolumeSerialNumber,
              static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};

  WIN32_FIND_DATAW found{};
  const std::wstring pattern = Inside(path, L"*");
  const HANDLE first = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                        FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (first == INVALID_HANDLE_VALUE) {
    // Only a drive root lists nothing at all, not even "." and "..", when it is empty.
    if (GetLastError() != ERROR_FILE_NOT_FOUND) {
      return std::nullopt;
    }
    listed.path = std::move(path);
    return listed;
  }
  const std::unique_ptr<void, FindCloser> find(first);
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") {
      continue;
    }
    FolderItem item{.name = Utf8FromWide(name)};
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      // A link or junction to a folder carries the attribute too and is followed like one.
      item.kind = FolderItemKind::Folder;
    } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      item.kind = FolderItemKind::File;
      item.size = SizeOf(found.nFileSizeLow, found.nFileSizeHigh);
    }
    entries.push_back(std::move(item));
  } while (FindNextFileW(find.get(), &found));
  if (GetLastError() != ERROR_NO_MORE_FILES) {
    entries.clear();
    return std::nullopt;
  }
  listed.path = std::move(path);
  return listed;
}

}  // namespace

struct FolderListing::Handle {
  ListedFolder folder;
};

FolderListing::FolderListing() = default;
FolderListing::~FolderListing() = default;

bool FolderListing::OpenSystem(const std::string& path) {
  // In the long form from the start, so that the paths of the folders and files below, made by
  // appending names, work however deep they go.
  std::optional<ListedFolder> listed = ListFolder(ExtendedLengthPath(path), identity_, entries_);
  handle_ = listed ? std::make_unique<Handle>(Handle{std::move(*listed)}) : nullptr;
  return handle_ != nullptr;
}

std::string FolderListing::PathOf(const std::string& name) const {
  return Utf8FromWide(Inside(handle_->folder.path, WideFromUtf8(name)));
}

// Windows has no kernel tables mounted as folders that lead back into the tree.
bool FolderListing::LiesOnKernelFileSystem() const { return false; }

// The listing tells kind and size of everything but a link to a file, which is followed here.
void FolderListing::Describe(FolderItem& item) const {
  if (item.kind != FolderItemKind::Other) {
    return;
  }
  const UniqueHandle target =
      OpenWithoutAccess(Inside(handle_->folder.path, WideFromUtf8(item.name)));
  BY_HANDLE_FILE_INFORMATION info{};
  if (target && GetFileInformationByHandle(target.get(), &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    item.kind = FolderItemKind::File;
    item.size = SizeOf(info.nFileSizeLow, info.nFileSizeHigh);
  }
}

}  // namespace seedcraft::platform
