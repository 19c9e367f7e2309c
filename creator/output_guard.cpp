#include "creator/output_guard.h"

#include <algorithm>
#include <string_view>

#include "core/platform/files.h"
#include "core/platform/path.h"

namespace seedcraft {
namespace {

// A folder entry: the identity of the folder that holds it and its name there. Two paths name
// one entry when these agree, whatever links or mounts lead to the folder.
struct FolderEntry {
  platform::FileIdentity folder;
  std::string name;
  bool operator==(const FolderEntry&) const = default;
};

// The entry that `path` names once its links are followed; false when its folder cannot be
// found.
bool TakeFolderEntry(const std::string& path, FolderEntry& entry) {
  const std::string resolved = platform::CurrentFileIo().ResolveLinks(path);
  entry.name = platform::NameOf(resolved);
  return !entry.name.empty() &&
         platform::QueryFileIdentity(platform::FolderOf(resolved), entry.folder);
}

}  // namespace

bool OutputIsContentFile(const std::string& torrentPath, const std::string& contentPath) {
  platform::FileIdentity content;
  platform::FileIdentity output;
  return platform::QueryFileIdentity(contentPath, content) &&
         platform::QueryFileIdentity(torrentPath, output) && output == content;
}

OutputInContent LeaveOutOutputs(const std::string& folder, std::vector<ScanEntry>& entries,
                                const std::string& torrentPath, const std::string& temporaryPath) {
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != platform::kPathSeparator) {
    prefix += platform::kPathSeparator;
  }
  // The temporary file was made moments ago under a random name, so no link of the content
  // leads to it: only a folder does, and lists it under its own name. Its size in the listing
  // may be old (NTFS updates folder entries lazily for a file open for writing).
  platform::FileIdentity temporary;
  const std::string_view temporaryName = platform::NameOf(temporaryPath);
  if (!temporaryPath.empty() && platform::QueryFileIdentity(temporaryPath, temporary)) {
    std::erase_if(entries, [&](const ScanEntry& entry) {
      platform::FileIdentity identity;
      return platform::NameOf(entry.relativePath) == temporaryName &&
             platform::QueryFileIdentity(prefix + entry.relativePath, identity) &&
             identity == temporary;
    });
  }

  platform::FileIdentity output;
  FolderEntry outputEntry;
  if (!platform::QueryFileIdentity(torrentPath, output) ||
      !TakeFolderEntry(torrentPath, outputEntry)) {
    return OutputInContent::No;
  }
  const std::int64_t outputSize = platform::QueryFileSize(torrentPath);
  // Every name of one file has its size, so most entries need no further look.
  std::vector<std::size_t> sameFile;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    platform::FileIdentity identity;
    if (entries[i].size == outputSize &&
        platform::QueryFileIdentity(prefix + entries[i].relativePath, identity) &&
        identity == output) {
      sameFile.push_back(i);
    }
  }
  if (sameFile.empty()) {
    return OutputInContent::No;
  }
  // The replace puts the new file in the place of the output's entry; any other name keeps the
  // old bytes or, where the file is written in place to keep its names, takes the new ones:
  // either way the torrent would not describe what the folder holds.
  for (const std::size_t i : sameFile) {
    FolderEntry entry;
    if (!TakeFolderEntry(prefix + entries[i].relativePath, entry) || !(entry == outputEntry)) {
      return OutputInContent::OtherName;
    }
  }
  for (auto at = sameFile.rbegin(); at != sameFile.rend(); ++at) {
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(*at));
  }
  return OutputInContent::LeftOut;
}

}  // namespace seedcraft
