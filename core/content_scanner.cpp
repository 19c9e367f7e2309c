#include "core/content_scanner.h"

#include <cstddef>
#include <functional>
#include <new>
#include <unordered_set>

#include "core/platform/files.h"
#include "core/platform/folder_listing.h"

namespace seedcraft {
namespace {

bool IsAborted(const AbortFlag& abortFlag) {
  return abortFlag.load(std::memory_order_relaxed) == 1;
}

struct IdentityHash {
  std::size_t operator()(const platform::FolderIdentity& identity) const {
    return std::hash<std::uint64_t>()(identity.inode) ^
           (std::hash<std::uint64_t>()(identity.device) << 1);
  }
};

class ContentWalk {
 public:
  explicit ContentWalk(const AbortFlag& abortFlag) : abortFlag_(abortFlag) {}

  // Files are collected in finding order and put in front of the caller's list in one step at
  // the end, which leaves the same order as putting each at the front, without quadratic cost.
  std::vector<ScanEntry>& found() { return found_; }

  // Marks the folder as entered; false when it was entered before or is not to be entered.
  bool Enter(const platform::FolderListing& listing) {
    return entered_.insert(listing.identity()).second && !listing.LiesOnKernelFileSystem();
  }

  void List(platform::FolderListing& listing, const std::string& relativePrefix,
            std::int32_t depth) {
    platform::FolderItem item;
    while (!IsAborted(abortFlag_) && listing.Next(item)) {
      if (item.kind == platform::FolderItemKind::File) {
        found_.push_back({relativePrefix + item.name, item.size});
      } else if (item.kind == platform::FolderItemKind::Folder && depth + 1 < kScanDepthLimit) {
        platform::FolderListing child;
        if (child.OpenChild(listing, item.name) && Enter(child)) {
          List(child, relativePrefix + item.name + platform::kPathSeparator, depth + 1);
        }
      }
    }
  }

 private:
  const AbortFlag& abortFlag_;
  std::vector<ScanEntry> found_;
  // Every folder entered in the whole walk, not only those on the way down: links to one
  // folder from many places (each process's root under /proc, for one) would otherwise make
  // the walk grow without bound in breadth.
  std::unordered_set<platform::FolderIdentity, IdentityHash> entered_;
};

}  // namespace

bool ScanContent(const std::string& folder, const std::string& relativePrefix, std::int32_t depth,
                 std::vector<ScanEntry>& entries, const AbortFlag& abortFlag) {
  if (IsAborted(abortFlag) || depth >= kScanDepthLimit) {
    return true;
  }
  try {
    platform::FolderListing listing;
    if (!listing.Open(folder)) {
      return true;
    }
    ContentWalk walk(abortFlag);
    if (walk.Enter(listing)) {
      walk.List(listing, relativePrefix, depth);
    }
    std::vector<ScanEntry>& found = walk.found();
    entries.insert(entries.begin(), std::make_move_iterator(found.rbegin()),
                   std::make_move_iterator(found.rend()));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace seedcraft
