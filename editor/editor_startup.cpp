/*
 * Accepts no argument or one path; a second argument, an empty one or a leading dash makes the
 * result unusable.
 */
#include "editor/editor_startup.h"

namespace seedcraft {

EditorStartup ReadEditorArguments(const std::vector<std::string>& arguments) {
  if (arguments.empty()) {
    return {};
  }
  if (arguments.size() > 1 || arguments.front().empty() || arguments.front().front() == '-') {
    return {.usable = false, .file = std::nullopt};
  }
  return {.usable = true, .file = arguments.front()};
}

}  // namespace seedcraft
