#include "creator/output_guard.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/platform/files.h"

namespace seedcraft {
namespace fs = std::filesystem;
namespace {

// Links followed before a path is taken as it stands; the system's own limit is 40.
constexpr int kMaxLinkHops = 40;

fs::path FromUtf8(const std::string& text) {
  return fs::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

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

struct WatchedFile {
  platform::FileIdentity identity;
  std::int64_t size = 0;
};

}  // namespace

bool OutputHitsContent(const std::string& torrentPath, const std::string& contentPath,
                       bool contentIsFolder) {
  const fs::path content = FromUtf8(contentPath);
  const fs::path target = WriteTarget(FromUtf8(torrentPath));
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

bool ContentListsOutput(const std::string& folder, const std::vector<ScanEntry>& entries,
                        const std::vector<std::string>& outputs) {
  std::vector<WatchedFile> watched;
  for (const std::string& output : outputs) {
    WatchedFile file;
    if (platform::QueryFileIdentity(output, file.identity)) {
      file.size = platform::QueryFileSize(output);
      watched.push_back(file);
    }
  }
  if (watched.empty()) {
    return false;
  }
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != platform::kPathSeparator) {
    prefix += platform::kPathSeparator;
  }
  // The scan measured every file: only one of the same size can be the same file, so most
  // entries need no further look.
  for (const ScanEntry& entry : entries) {
    for (const WatchedFile& file : watched) {
      platform::FileIdentity identity;
      if (entry.size == file.size &&
          platform::QueryFileIdentity(prefix + entry.relativePath, identity) &&
          identity == file.identity) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace seedcraft
