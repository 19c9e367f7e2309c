#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/file_identity.h"

// Listing one folder of the content. The system part (one per operating system) opens the folder
// and reads its entries; the shared part puts them in the order NTFS lists them, so that the same
// folder gives the same file order (and the same info hash) on every file system.
namespace seedcraft::platform {

enum class FolderItemKind : std::uint8_t {
  File,    // a regular file, or a link to one
  Folder,  // a directory, or a link to one
  Other,   // anything that cannot be read as content: a dangling link, a pipe, a device
};

struct FolderItem {
  std::string name;
  FolderItemKind kind = FolderItemKind::Other;
  std::int64_t size = 0;  // for a file
};

// The entries of one open folder ("." and ".." left out), in listing order (core/listing_order.h)
// whatever order the system gives them in. The folder stays open while the listing lives, so
// that entries and subfolders are reached relative to it. Out of memory shows as std::bad_alloc.
class FolderListing {
 public:
  FolderListing();
  ~FolderListing();  // each system's own, as the handle is
  FolderListing(const FolderListing&) = delete;
  FolderListing& operator=(const FolderListing&) = delete;

  // Opens the folder at `path`, following links. False when it cannot be listed.
  bool Open(const std::string& path);
  // The path that opens the entry `name` of this folder on its own, in the form the system
  // took the folder's path in (so that it reaches the same entry however long it grows), for
  // listing it while this listing is gone or on another thread.
  std::string PathOf(const std::string& name) const;

  const FileIdentity& identity() const { return identity_; }

  // True for a folder of the kernel's own file systems (process and device tables, control
  // groups, tracing and the like): their entries are no content, and they lead back into the
  // whole tree without end, through the processes' root and current folders.
  bool LiesOnKernelFileSystem() const;

  // The number of entries.
  std::size_t size() const { return entries_.size(); }
  // Entry `index` with its kind and size, asked for when it is taken and moved out of the
  // listing; each is taken at most once. Different entries may be taken on different threads at
  // once, so that the kinds and sizes of a large folder are asked for in parallel.
  FolderItem Take(std::size_t index);

 private:
  struct Handle;  // the open folder, one kind per operating system

  // Each system's own: opens the folder (closing any open before), takes its identity and fills
  // `entries_` with its names, in any order; a system whose listing also tells kinds and sizes
  // may fill them in. On failure no folder is left open.
  bool OpenSystem(const std::string& path);
  // Each system's own: fills in the kind and size of `item` where the listing did not.
  void Describe(FolderItem& item) const;
  void SortEntries();

  std::unique_ptr<Handle> handle_;
  FileIdentity identity_;
  std::vector<FolderItem> entries_;
};

}  // namespace seedcraft::platform
