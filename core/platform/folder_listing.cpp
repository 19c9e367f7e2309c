/*
 * Sorts what the system's part has read, then gives entries out one by one, completing each only
 * as it is taken.
 */
#include "core/platform/folder_listing.h"

#include <algorithm>
#include <utility>

#include "core/listing_order.h"

namespace seedcraft::platform {

bool FolderListing::Open(const std::string& path) {
  entries_.clear();
  if (!OpenSystem(path)) {
    return false;
  }
  SortEntries();
  return true;
}

void FolderListing::SortEntries() {
  // Each name is converted once, not at every comparison of a large folder.
  std::vector<std::pair<std::u16string, std::size_t>> keys;
  keys.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    keys.emplace_back(ListingKey(entries_[i].name), i);
  }
  // The comparison still reads the names in place, so entries are moved only after the sort.
  std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    return ListsBefore(a.first, entries_[a.second].name, b.first, entries_[b.second].name);
  });
  std::vector<FolderItem> sorted;
  sorted.reserve(entries_.size());
  for (const auto& key : keys) {
    sorted.push_back(std::move(entries_[key.second]));
  }
  entries_ = std::move(sorted);
}

FolderItem FolderListing::Take(std::size_t index) {
  // The emptied slot stays, which keeps the other indexes valid; the index must be below size().
  FolderItem item = std::move(entries_[index]);
  Describe(item);
  return item;
}

}  // namespace seedcraft::platform
