/*
 * Sorts the command line into no argument, one path or invalid.
 */
#include "creator/start_up_arguments.h"

namespace seedcraft {
namespace {

StartUpArguments PathArgument(const std::string& path) {
  // An empty argument passes the dash test below, so it is refused here.
  if (path.empty()) {
    return {StartUpArguments::Kind::Invalid, {}};
  }
  return {StartUpArguments::Kind::ContentPath, path};
}

}  // namespace

StartUpArguments ReadStartUpArguments(const std::vector<std::string>& arguments) {
  if (arguments.empty()) {
    return {};
  }
  // Only position 0 is tested: "a-b" is a path, "-a" is not.
  if (arguments.size() == 1 && arguments.front().rfind('-', 0) != 0) {
    return PathArgument(arguments.front());
  }
  if (arguments.size() == 2 && arguments.front() == "--") {
    return PathArgument(arguments.back());
  }
  return {StartUpArguments::Kind::Invalid, {}};
}

}  // namespace seedcraft
