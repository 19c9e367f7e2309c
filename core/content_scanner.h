#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace seedcraft {

// One file of the content: its path below the content folder, joined with the native
// separator, and its size as the folder listing reports it.
struct ScanEntry {
  std::string relativePath;
  std::int64_t size = 0;
};

// 1 asks the running job to stop; any other value means go on.
using AbortFlag = std::atomic<std::uint8_t>;

// Subfolders this many levels below the content folder are not listed.
inline constexpr std::int32_t kScanDepthLimit = 100;

// Lists every file below `folder` (depth first, each new entry in front of those found before),
// following links to files and folders. A folder is entered at most once in the whole walk, so a
// second link to a folder already listed adds nothing, and folders of the kernel's own file
// systems (/proc, /sys and the like) are not entered. Stops at the next entry once the abort
// flag is 1, keeping what was found. A folder that cannot be listed contributes nothing. False
// only when memory ran out; `entries` is then unchanged. A few threads of its own read folders
// ahead of the walk; what it finds, and in which order, is the same as reading them one by one.
bool ScanContent(const std::string& folder, const std::string& relativePrefix, std::int32_t depth,
                 std::vector<ScanEntry>& entries, const AbortFlag& abortFlag);

}  // namespace seedcraft
