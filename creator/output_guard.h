#pragma once

#include <string>

namespace seedcraft {

// True when creating the .torrent file at `torrentPath` would cut the content or land inside it:
// the path (after its links) is the content file itself or another name of it, or it lies in the
// content folder or below. Paths that do not resolve count as apart; creating there fails anyway.
bool OutputHitsContent(const std::string& torrentPath, const std::string& contentPath,
                       bool contentIsFolder);

}  // namespace seedcraft
