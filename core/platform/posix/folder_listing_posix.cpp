#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "core/platform/folder_listing.h"

namespace seedcraft::platform {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

struct FolderListing::Handle {
  std::unique_ptr<DIR, DirCloser> dir;
};

FolderListing::FolderListing() = default;
FolderListing::~FolderListing() = default;

namespace {

// Takes ownership of the descriptor `fd` (or of the failure -1) as an open folder, with its
// identity and its names in the order the file system keeps them.
std::unique_ptr<DIR, DirCloser> AdoptFolder(int fd, FolderIdentity& identity,
                                            std::vector<FolderItem>& entries) {
  if (fd < 0) {
    return nullptr;
  }
  std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
  if (dir == nullptr) {
    ::close(fd);
    return nullptr;
  }
  struct stat info {};
  if (::fstat(::dirfd(dir.get()), &info) != 0) {
    return nullptr;
  }
  identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  while (const dirent* entry = ::readdir(dir.get())) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      entries.push_back({.name = entry->d_name});
    }
  }
  return dir;
}

}  // namespace

bool FolderListing::OpenSystem(const std::string& path) {
  auto dir =
      AdoptFolder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), identity_, entries_);
  handle_ = dir == nullptr ? nullptr : std::make_unique<Handle>(Handle{std::move(dir)});
  return handle_ != nullptr;
}

bool FolderListing::OpenSystemChild(const FolderListing& parent, const std::string& name) {
  auto dir = AdoptFolder(::openat(::dirfd(parent.handle_->dir.get()), name.c_str(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC),
                         identity_, entries_);
  handle_ = dir == nullptr ? nullptr : std::make_unique<Handle>(Handle{std::move(dir)});
  return handle_ != nullptr;
}

// Sizes are taken when an entry is reached, so that an abort does not wait for a whole folder.
void FolderListing::Describe(FolderItem& item) const {
  item.kind = FolderItemKind::Other;
  item.size = 0;
  struct stat info {};
  if (::fstatat(::dirfd(handle_->dir.get()), item.name.c_str(), &info, 0) == 0) {
    if (S_ISDIR(info.st_mode)) {
      item.kind = FolderItemKind::Folder;
    } else if (S_ISREG(info.st_mode)) {
      item.kind = FolderItemKind::File;
      item.size = static_cast<std::int64_t>(info.st_size);
    }
  }
}

}  // namespace seedcraft::platform
