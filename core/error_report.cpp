#include "core/error_report.h"

namespace seedcraft {

// Placeholders until the messages land.
std::optional<ErrorReport> DescribeLoadError(std::uint8_t, const std::string&, const std::string&) {
  return std::nullopt;
}

std::optional<ErrorReport> DescribeCreateError(std::uint8_t, const std::string&,
                                               const std::string&) {
  return std::nullopt;
}

}  // namespace seedcraft
