/*
 * Lists a folder as a sorted set of names, so that tests can compare whole listings regardless of
 * directory order.
 */
#include "tests/creator/support/folder_names.h"

#include <algorithm>

#include "core/utf8_path.h"

namespace seedcraft::testing {

std::set<std::string> NamesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(Utf8FromPath(entry.path().filename()));
  }
  return names;
}

std::set<std::string> NamesBesideAStuckWorker(const std::filesystem::path& folder,
                                              [[maybe_unused]] std::string_view outputName) {
  std::set<std::string> names = NamesIn(folder);
#ifdef _WIN32
  // For `a.torrent` the prefix is `.a.torrent.`, so the finished `a.torrent` itself stays in the
  // listing.
  const std::string unfinished = "." + std::string(outputName) + ".";
  const std::size_t pending =
      std::erase_if(names, [&](const std::string& name) { return name.starts_with(unfinished); });
  if (pending != 1) {
    // With two matches, both are gone and `2 unfinished outputs` takes their place.
    names.insert(std::to_string(pending) + " unfinished outputs");
  }
#endif
  return names;
}

}  // namespace seedcraft::testing
