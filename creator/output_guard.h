#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/content_scanner.h"

namespace seedcraft {

// True when the .torrent file at `torrentPath` would replace the content file at `contentPath`:
// after their links both paths lead to one file (by device and inode, volume and file index on
// Windows), whatever its names. A path that leads to no file is no content file.
bool OutputIsContentFile(const std::string& torrentPath, const std::string& contentPath);

// What the scanned content held of the file that the job replaces.
enum class OutputInContent : std::uint8_t {
  No,         // nothing of it
  LeftOut,    // the entry the output path names, now taken out of the entries
  OtherName,  // another name of that file (a hard link), which the new bytes would reach
};

// Takes out of `entries` (the scanned content below `folder`) what a torrent cannot hold of
// itself: the job's own temporary file at `temporaryPath` (none when empty), and the folder
// entry that `torrentPath` names once its links are followed, found by the identity of its
// folder and its name, whatever link or folder of the content reaches it. Any other entry of
// the output file's identity is another name of it: nothing of the output is taken out then.
OutputInContent LeaveOutOutputs(const std::string& folder, std::vector<ScanEntry>& entries,
                                const std::string& torrentPath, const std::string& temporaryPath);

}  // namespace seedcraft
