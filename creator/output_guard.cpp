#include "creator/output_guard.h"

#include <filesystem>
#include <system_error>

#include "core/platform/files.h"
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

// Same device and inode (volume and file index on Windows), whatever path reached each: also a
// hard link or a bind mount. std::filesystem::equivalent of mingw-w64 tells a folder named with
// a separator at its end from the same folder named without one.
bool SameFile(const fs::path& path, const platform::FileIdentity& identity) {
  platform::FileIdentity other;
  return platform::QueryFileIdentity(Utf8FromPath(path), other) && other == identity;
}

}  // namespace

bool OutputHitsContent(const std::string& torrentPath, const std::string& contentPath,
                       bool contentIsFolder) {
  platform::FileIdentity content;
  if (!platform::QueryFileIdentity(contentPath, content)) {
    return false;
  }
  const fs::path target = WriteTarget(PathFromUtf8(torrentPath));
  if (!contentIsFolder) {
    return SameFile(target, content);
  }
  std::error_code error;
  fs::path folder = fs::canonical(target.parent_path(), error);
  if (error) {
    return false;
  }
  for (;;) {
    if (SameFile(folder, content)) {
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
