#include "gui/qt/dropped_paths.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace seedcraft {

std::vector<std::string> DroppedLocalPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr || !data->hasUrls()) {
    return paths;
  }
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) {
      return {};
    }
    paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

bool HandleFileDrag(QEvent::Type type, QDropEvent* event,
                    const std::function<bool(const std::vector<std::string>&)>& accepts,
                    const std::function<void(const std::vector<std::string>&)>& drop) {
  const std::vector<std::string> paths = DroppedLocalPaths(event->mimeData());
  if (paths.empty()) {
    return false;
  }
  if (!accepts(paths)) {
    event->ignore();
    return true;
  }
  event->acceptProposedAction();
  if (type == QEvent::Drop) {
    drop(paths);
  }
  return true;
}

}  // namespace seedcraft
