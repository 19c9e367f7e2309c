#include "editor/editor_startup.h"

namespace seedcraft {

EditorStartup ReadEditorArguments(const std::vector<std::string>& arguments) {
  if (arguments.empty()) {
    return {};
  }
  // "--" ends the options, so that a name starting with a dash can be given after it.
  const bool afterEnd = arguments.size() == 2 && arguments.front() == "--";
  const std::string& path = arguments.back();
  if ((arguments.size() != 1 && !afterEnd) || path.empty() || (!afterEnd && path.front() == '-')) {
    return {.usable = false, .file = std::nullopt};
  }
  return {.usable = true, .file = path};
}

}  // namespace seedcraft
