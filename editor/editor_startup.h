#pragma once

#include <optional>
#include <string>
#include <vector>

namespace seedcraft {

// What the editor's command line asks for at start.
struct EditorStartup {
  bool usable = true;               // false: print the usage text and exit with code 2
  std::optional<std::string> file;  // opened at start as if chosen in the chooser
};

// `arguments` without the program's name: none, or one path. Anything else, and a lone
// argument that looks like an option, is a usage error.
EditorStartup ReadEditorArguments(const std::vector<std::string>& arguments);

}  // namespace seedcraft
