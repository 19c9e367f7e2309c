#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "core/platform/folder_listing.h"

namespace seedcraft::platform {
namespace {

// devtmpfs cannot be among them, as it reports the type of tmpfs; its walk ends all the same: it
// holds devices, which the listing leaves out, and mount points of the file systems below.
constexpr decltype(statfs::f_type) kKernelFileSystems[] = {
    PROC_SUPER_MAGIC, SYSFS_MAGIC,    DEVPTS_SUPER_MAGIC, CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC,
    DEBUGFS_MAGIC,    TRACEFS_MAGIC,  SECURITYFS_MAGIC,   SELINUX_MAGIC,      SMACK_MAGIC,
    BPF_FS_MAGIC,     PSTOREFS_MAGIC, EFIVARFS_MAGIC,     BINFMTFS_MAGIC,     NSFS_MAGIC,
};

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

struct FolderListing::Handle {
  std::unique_ptr<DIR, DirCloser> dir;
  std::string path;
};

FolderListing::FolderListing() = default;
FolderListing::~FolderListing() = default;

namespace {

// Takes ownership of the descriptor `fd` (or of the failure -1) as an open folder, with its
// identity and its names in the order the file system keeps them.
std::unique_ptr<DIR, DirCloser> AdoptFolder(int fd, FileIdentity& identity,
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

// The folder at `path`, or -1. A path beyond the system's length limit, as deep folders give, is
// opened one part after the other, each relative to the folder before it.
int OpenFolderPath(const std::string& path) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  const int fd = ::open(path.c_str(), kFlags);
  if (fd >= 0 || errno != ENAMETOOLONG) {
    return fd;
  }
  int folder = ::open(path.starts_with('/') ? "/" : ".", kFlags);
  std::size_t start = 0;
  while (folder >= 0 && start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) {
      end = path.size();
    }
    if (end > start) {
      const int next = ::openat(folder, path.substr(start, end - start).c_str(), kFlags);
      ::close(folder);
      folder = next;
    }
    start = end + 1;
  }
  return folder;
}

}  // namespace

bool FolderListing::OpenSystem(const std::string& path) {
  auto dir = AdoptFolder(OpenFolderPath(path), identity_, entries_);
  handle_ = dir == nullptr ? nullptr : std::make_unique<Handle>(Handle{std::move(dir), path});
  return handle_ != nullptr;
}

std::string FolderListing::PathOf(const std::string& name) const {
  std::string path = handle_->path;
  if (!path.ends_with('/')) {
    path += '/';
  }
  return path + name;
}

bool FolderListing::LiesOnKernelFileSystem() const {
  struct statfs info {};
  if (!handle_ || ::fstatfs(::dirfd(handle_->dir.get()), &info) != 0) {
    return false;
  }
  return std::find(std::begin(kKernelFileSystems), std::end(kKernelFileSystems), info.f_type) !=
         std::end(kKernelFileSystems);
}

// Sizes are asked for when an entry is taken, so that an abort does not wait for a whole folder.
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
