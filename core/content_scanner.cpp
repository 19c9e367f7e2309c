#include "core/content_scanner.h"

#include <new>

#include "core/platform/files.h"
#include "core/platform/folder_listing.h"

namespace seedcraft {
namespace {

bool IsAborted(const AbortFlag& abortFlag) {
  return abortFlag.load(std::memory_order_relaxed) == 1;
}

class ContentWalk {
 public:
  explicit ContentWalk(const AbortFlag& abortFlag) : abortFlag_(abortFlag) {}

  // Files are collected in finding order and put in front of the caller's list in one step at
  // the end, which leaves the same order as putting each at the front, without quadratic cost.
  std::vector<ScanEntry>& found() { return found_; }

  void List(platform::FolderListing& listing, const std::string& relativePrefix,
            std::int32_t depth) {
    walkPath_.push_back(listing.identity());
    platform::FolderItem item;
    while (!IsAborted(abortFlag_) && listing.Next(item)) {
      if (item.kind == platform::FolderItemKind::File) {
        found_.push_back({relativePrefix + item.name, item.size});
      } else if (item.kind == platform::FolderItemKind::Folder && depth + 1 < kScanDepthLimit) {
        platform::FolderListing child;
        if (child.OpenChild(listing, item.name) && !IsOnWalkPath(child.identity())) {
          List(child, relativePrefix + item.name + platform::kPathSeparator, depth + 1);
        }
      }
    }
    walkPath_.pop_back();
  }

 private:
  // A link back up the tree would otherwise be walked again at every level below it.
  bool IsOnWalkPath(const platform::FolderIdentity& identity) const {
    for (const platform::FolderIdentity& above : walkPath_) {
      if (above == identity) {
        return true;
      }
    }
    return false;
  }

  const AbortFlag& abortFlag_;
  std::vector<ScanEntry> found_;
  std::vector<platform::FolderIdentity> walkPath_;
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
    walk.List(listing, relativePrefix, depth);
    std::vector<ScanEntry>& found = walk.found();
    entries.insert(entries.begin(), std::make_move_iterator(found.rbegin()),
                   std::make_move_iterator(found.rend()));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace seedcraft
