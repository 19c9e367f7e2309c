#pragma once

#include <cstdint>

namespace seedcraft::platform {

// Names one file or folder whatever path or link reaches it: another hard link, a bind mount or
// a link to a folder has the same identity (device and inode; volume and file index on Windows).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

}  // namespace seedcraft::platform
