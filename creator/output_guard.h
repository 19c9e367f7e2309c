#pragma once

#include <string>
#include <vector>

#include "core/content_scanner.h"

namespace seedcraft {

// True when creating the .torrent file at `torrentPath` would cut the content or land inside it:
// the path (after its links) is the content file itself or another name of it, or it lies in the
// content folder or below. Paths that do not resolve count as apart; creating there fails anyway.
bool OutputHitsContent(const std::string& torrentPath, const std::string& contentPath,
                       bool contentIsFolder);

// True when a file of the scanned content below `folder` is one of `outputs` (paths of files
// the job writes or replaces) by device and inode, whatever name or link reached it. Paths that
// lead to no file are left out.
bool ContentListsOutput(const std::string& folder, const std::vector<ScanEntry>& entries,
                        const std::vector<std::string>& outputs);

}  // namespace seedcraft
