#pragma once

#include <string>

namespace seedcraft {

// A path from outside the choosers (the command line, a drop) as the choosers give one:
// absolute and without "." or "..". The folders on the way are taken as the system finds them,
// since ".." after a link leads where the link leads; the last part stays as given, so that a
// link keeps its own name, as it does in a chooser, unless it is "." or "..", which only the
// folder itself can name. A path that cannot be resolved is answered as given.
std::string AbsolutePath(const std::string& path);

}  // namespace seedcraft
