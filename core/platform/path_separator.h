#pragma once

#include <string_view>

namespace seedcraft::platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
// Windows takes "/" between the parts of a path as well.
inline constexpr std::string_view kPathSeparators = "\\/";
#else
inline constexpr char kPathSeparator = '/';
inline constexpr std::string_view kPathSeparators = "/";
#endif

}  // namespace seedcraft::platform
