#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace seedcraft {

// The title and text of an error message box; the windows show it, the core only builds it.
struct ErrorReport {
  std::string title;
  std::string text;
};

// Separator between a title prefix and the closing text of an error title.
inline constexpr char kTitleSeparator[] = " \u2014  ";

// The box for a LoadError code; nullopt for code 0 (nothing is shown).
std::optional<ErrorReport> DescribeLoadError(std::uint8_t code, const std::string& fileName,
                                             const std::string& titlePrefix);

// The box for a CreateError code; nullopt when the code, as a signed byte, is 0 or less.
std::optional<ErrorReport> DescribeCreateError(std::uint8_t code, const std::string& fileText,
                                               const std::string& titlePrefix);

}  // namespace seedcraft
