/*
 * Makes a path absolute and resolves the links in its folders, handing the input back unchanged on
 * an error.
 */
#include "core/platform/absolute_path.h"

#include <filesystem>
#include <system_error>

#include "core/utf8_path.h"

namespace seedcraft::platform {

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(PathFromUtf8(path), error);
  if (error) {
    return path;
  }
  // A trailing slash leaves no last name: "/a/b/" becomes "/a/b".
  if (!absolute.has_filename()) {
    absolute = absolute.parent_path();
  }
  const std::filesystem::path name = absolute.filename();
  // A link in last place keeps its own name; "." and ".." name nothing themselves and are resolved
  // whole.
  const std::filesystem::path resolved =
      name == "." || name == ".."
          ? std::filesystem::weakly_canonical(absolute, error)
          : std::filesystem::weakly_canonical(absolute.parent_path(), error) / name;
  if (error) {
    return path;
  }
  return Utf8FromPath(resolved.lexically_normal());
}

}  // namespace seedcraft::platform
