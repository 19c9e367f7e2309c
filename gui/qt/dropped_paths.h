#pragma once

#include <functional>
#include <string>
#include <vector>

class QEvent;
class QMimeData;

namespace seedcraft {

// The local files and folders a drag carries, in UTF-8; empty when it carries anything else as
// well, so that a drop is taken whole or not at all.
std::vector<std::string> DroppedLocalPaths(const QMimeData* data);

// A drag of local paths over a window, answered by the window's presenter: accepted when
// `accepts` takes the paths, refused otherwise, and dropped through `drop`. False for any other
// event and for a drag of anything else, which the control under it may take.
bool HandleFileDrag(QEvent* event,
                    const std::function<bool(const std::vector<std::string>&)>& accepts,
                    const std::function<void(const std::vector<std::string>&)>& drop);

}  // namespace seedcraft
