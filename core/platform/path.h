#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The parts of a path, cut at the system's separators. A torrent's own "path" components are no
// system path: they are joined and split by their own rules, not here.
namespace seedcraft::platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
// Windows takes "/" between the parts of a path as well.
inline constexpr std::string_view kPathSeparators = "\\/";
#else
inline constexpr char kPathSeparator = '/';
inline constexpr std::string_view kPathSeparators = "/";
#endif
// The system's own separator alone, for the rules that name only it (a "/" stays part of a name
// there on Windows too).
inline constexpr std::string_view kNativeSeparator = kPathSeparators.substr(0, 1);

// Where the last part of `path` begins: after the last of `separators`, 0 when it has none.
constexpr std::size_t NameStart(std::string_view path,
                                std::string_view separators = kPathSeparators) {
  const std::size_t cut = path.find_last_of(separators);
  return cut == std::string_view::npos ? 0 : cut + 1;
}

// The last part of `path`: a file's name, empty when the path ends in a separator.
constexpr std::string_view NameOf(std::string_view path,
                                  std::string_view separators = kPathSeparators) {
  return path.substr(NameStart(path, separators));
}

// The folder that holds the last part of `path`, with its separator at the end, or "." for a
// bare name: a path that opens the folder as it stands.
inline std::string FolderOf(std::string_view path) {
  const std::size_t start = NameStart(path);
  return start == 0 ? std::string(".") : std::string(path.substr(0, start));
}

}  // namespace seedcraft::platform
