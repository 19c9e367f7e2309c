#include "creator/progress_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/platform/path.h"
#include "core/unicode_text.h"

namespace seedcraft {
namespace {

constexpr std::size_t kLongStatusText = 40;

// The percentage's whole part, kept within a range that converts to an integer safely.
double WholePart(float percent) {
  if (!(percent > -1e15f && percent < 1e15f)) {
    return percent > 0 ? 1e15 : 0.0;
  }
  return std::trunc(static_cast<double>(percent));
}

}  // namespace

std::string ShortenStatusText(const std::string& text) {
  const char separator = platform::kPathSeparator;
  const std::size_t first = text.find(separator);
  const std::size_t second = first == std::string::npos ? first : text.find(separator, first + 1);
  const std::size_t last = text.rfind(separator);
  if (Utf16Length(text) <= kLongStatusText || second == std::string::npos || last == second) {
    return text;
  }
  std::string shown = text.substr(0, second + 1);
  shown += "...";
  shown += separator;
  shown += text.substr(last + 1);
  return shown;
}

ProgressFilter::Change ProgressFilter::Update(const std::string& text, float percent) {
  Change change;
  if (text != lastText_) {
    lastText_ = text;
    change.statusText = ShortenStatusText(text);
  }
  if (WholePart(percent) != static_cast<double>(lastPercent_)) {
    // The default rounding mode takes a fraction of exactly one half to the even neighbour.
    const double nearest = std::nearbyint(static_cast<double>(percent));
    lastPercent_ = static_cast<std::int64_t>(WholePart(static_cast<float>(nearest)));
    // The bar's range is 0 to 100; a partial last piece can carry the count above 100.
    change.barPosition = static_cast<int>(std::clamp<std::int64_t>(lastPercent_, 0, 100));
  }
  return change;
}

}  // namespace seedcraft
