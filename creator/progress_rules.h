#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace seedcraft {

// A status text longer than 40 UTF-16 code units with more than two separators is shown as its
// head up to the second separator, "...", a separator and its last component.
std::string ShortenStatusText(const std::string& text);

// What the creator's progress callback changes on the window: the status line only when the text
// changed, the bar only when the whole part of the percentage changed. Kept for the program's life.
class ProgressFilter {
 public:
  struct Change {
    std::optional<std::string> statusText;  // the shortened text to show
    std::optional<int> barPosition;         // the rounded percentage to show, within 0 to 100
  };

  Change Update(const std::string& text, float percent);

 private:
  std::string lastText_;
  std::int64_t lastPercent_ = 0;
};

}  // namespace seedcraft
