#pragma once

#include <string>
#include <vector>

namespace seedcraft {

// What torrent_creator's command line asks for, read the same way by every frontend.
struct StartUpArguments {
  enum class Kind {
    None,         // no argument: the window starts as always
    ContentPath,  // one path, to be taken as if chosen in the content chooser
    Invalid,      // anything else: the usage text on stderr, exit code 2
  };
  Kind kind = Kind::None;
  std::string contentPath;
};

// `arguments` are the program's arguments after its name, those of the toolkit already taken
// out. A single path may follow "--" when it starts with "-".
StartUpArguments ReadStartUpArguments(const std::vector<std::string>& arguments);

}  // namespace seedcraft
