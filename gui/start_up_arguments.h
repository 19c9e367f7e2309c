#pragma once

#include <string>
#include <vector>

namespace seedcraft {

// What a program's command line asks for at start, read the same way by both programs and every
// frontend: nothing, or one path to open as if it had been chosen in the program's chooser.
struct StartUpArguments {
  enum class Kind {
    None,     // no argument: the window starts as always
    Path,     // one path, to be taken as if chosen in the chooser
    Invalid,  // anything else: the usage text on stderr, exit code 2
  };
  Kind kind = Kind::None;
  std::string path;
};

// `arguments` are the program's arguments after its name, those of the toolkit already taken
// out. A single path may follow "--" when it starts with "-".
StartUpArguments ReadStartUpArguments(const std::vector<std::string>& arguments);

}  // namespace seedcraft
