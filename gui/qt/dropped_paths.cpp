/*
 * Decides what becomes of a file drag over a window. HandleFileDrag extracts the paths anew for
 * each drag event, asks accepts, and calls drop only for the final Drop event.
 */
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

bool HandleFileDrag(QEvent* event,
                    const std::function<bool(const std::vector<std::string>&)>& accepts,
                    const std::function<void(const std::vector<std::string>&)>& drop) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
    return false;
  }
  // Valid for all three types: the enter and move events derive from QDropEvent.
  auto* dragged = static_cast<QDropEvent*>(event);
  const std::vector<std::string> paths = DroppedLocalPaths(dragged->mimeData());
  if (paths.empty()) {
    return false;
  }
  if (!accepts(paths)) {
    dragged->ignore();
    return true;
  }
  // Enter and move must be accepted too, or Qt delivers no drop.
  dragged->acceptProposedAction();
  if (type == QEvent::Drop) {
    drop(paths);
  }
  return true;
}

}  // namespace seedcraft
