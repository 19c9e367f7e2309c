#include "creator/output_guard.h"

#include <cstdint>
#include <string_view>

#include "core/platform/files.h"

namespace seedcraft {
namespace {

struct WatchedFile {
  platform::FileIdentity identity;
  std::int64_t size = 0;
  std::string_view name;  // the last component of the path it was found by
};

std::string_view LastComponent(std::string_view path) {
  const std::size_t cut = path.find_last_of(platform::kPathSeparators);
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

bool OutputIsContentFile(const std::string& torrentPath, const std::string& contentPath) {
  platform::FileIdentity content;
  platform::FileIdentity output;
  return platform::QueryFileIdentity(contentPath, content) &&
         platform::QueryFileIdentity(torrentPath, output) && output == content;
}

void LeaveOutOutputs(const std::string& folder, std::vector<ScanEntry>& entries,
                     const std::vector<std::string>& outputs) {
  std::vector<WatchedFile> watched;
  for (const std::string& output : outputs) {
    WatchedFile file;
    if (platform::QueryFileIdentity(output, file.identity)) {
      file.size = platform::QueryFileSize(output);
      file.name = LastComponent(output);
      watched.push_back(file);
    }
  }
  if (watched.empty()) {
    return;
  }
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != platform::kPathSeparator) {
    prefix += platform::kPathSeparator;
  }
  // Only a file of the same size or the same name can be one of them, so most entries need no
  // further look. The size alone would do for a file that nobody writes, but a listing may tell
  // an old size for a file that is open for writing (NTFS updates its folder entries lazily),
  // and the job's unfinished output is: the content can reach that file only through a folder,
  // never by a link to the file itself, which was made moments ago under a random name, so it
  // is listed under its own name.
  std::erase_if(entries, [&](const ScanEntry& entry) {
    for (const WatchedFile& file : watched) {
      platform::FileIdentity identity;
      if ((entry.size == file.size || LastComponent(entry.relativePath) == file.name) &&
          platform::QueryFileIdentity(prefix + entry.relativePath, identity) &&
          identity == file.identity) {
        return true;
      }
    }
    return false;
  });
}

}  // namespace seedcraft
