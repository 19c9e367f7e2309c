#include "creator/output_guard.h"

#include <filesystem>
#include <system_error>

#include "core/utf8_path.h"

namespace seedcraft {
namespace fs = std::filesystem;
namespace {

// Links followed before a path is taken as it stands; the system's own limit is 40.
constexpr int kMaxLinkHops = 40;

// Where opening `path` for writing creates or cuts a file: a link in the last component is
// followed even when its target does not exist yet, as the open call follows it.
fs::path WriteTarget(fs::path path) {
  std::error_code error;
  path = fs::absolute(path, error);
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    if (!fs::is_symlink(fs::symlink_status(path, error))) {
      break;
    }
    const fs::path target = fs::read_symlink(path, error);
    if (error) {
      break;
    }
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

}  // namespace

bool OutputHitsContent(const std::string& torrentPath, const std::string& contentPath,
                       bool contentIsFolder) {
  const fs::path content = PathFromUtf8(contentPath);
  const fs::path target = WriteTarget(PathFromUtf8(torrentPath));
  std::error_code error;
  if (!contentIsFolder) {
    // Same device and inode: also a hard link or a bind mount of the content file.
    return fs::equivalent(target, content, error);
  }
  fs::path folder = fs::canonical(target.parent_path(), error);
  if (error) {
    return false;
  }
  for (;;) {
    if (fs::equivalent(folder, content, error)) {
      return true;
    }
    const fs::path parent = folder.parent_path();
    if (parent == folder) {
      return false;
    }
    folder = parent;
  }
}

}  // namespace seedcraft
