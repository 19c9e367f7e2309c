#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace seedcraft::testing {

// The names in `folder`, in UTF-8.
std::set<std::string> NamesIn(const std::filesystem::path& folder);

// The names in `folder` while a worker that was given up on still holds open the unfinished
// file it was writing for `outputName`. That file has been deleted, but Windows keeps the name of
// a deleted file until its last handle closes, so there exactly one such name is left out; any
// other count is added as a name of its own, so that the listing compares unequal.
std::set<std::string> NamesBesideAStuckWorker(const std::filesystem::path& folder,
                                              std::string_view outputName);

}  // namespace seedcraft::testing
