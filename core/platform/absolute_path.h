#pragma once

#include <string>

// Making a path absolute, one implementation per operating system.
namespace seedcraft::platform {

// A path from outside the choosers (the command line, a drop) as the choosers give one:
// absolute and without "." or "..". The folders on the way are taken as the system finds them:
// on Linux ".." after a link leads where the link leads; Windows takes ".." by the names alone,
// and takes a network (\\server\share) or \\?\ path, and one relative to a drive's own current
// folder ("C:name"), as it does in every file call. The last part stays as given, so that a link
// keeps its own name, as it does in a chooser, unless it is "." or "..", which only the folder
// itself can name. A path that cannot be resolved is answered as given.
std::string AbsolutePath(const std::string& path);

}  // namespace seedcraft::platform
