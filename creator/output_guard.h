#pragma once

#include <string>
#include <vector>

#include "core/content_scanner.h"

namespace seedcraft {

// True when the .torrent file at `torrentPath` would replace the content file at `contentPath`:
// after their links both paths lead to one file (by device and inode, volume and file index on
// Windows), whatever its names. A path that leads to no file is no content file.
bool OutputIsContentFile(const std::string& torrentPath, const std::string& contentPath);

// Takes out of `entries` (the scanned content below `folder`) every file that is one of
// `outputs`, the paths of the files the job writes or replaces, by device and inode, whatever
// name or link reached it: a torrent cannot hold itself. Paths that lead to no file take
// nothing out.
void LeaveOutOutputs(const std::string& folder, std::vector<ScanEntry>& entries,
                     const std::vector<std::string>& outputs);

}  // namespace seedcraft
