#pragma once

#include <string>
#include <vector>

class QMimeData;

namespace seedcraft {

// The local files and folders a drag carries, in UTF-8; empty when it carries anything else as
// well, so that a drop is taken whole or not at all.
std::vector<std::string> DroppedLocalPaths(const QMimeData* data);

}  // namespace seedcraft
