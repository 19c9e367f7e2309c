#include "creator/progress_rules.h"

namespace seedcraft {

// Placeholders until the rules land.
std::string ShortenStatusText(const std::string& text) { return text; }

ProgressFilter::Change ProgressFilter::Update(const std::string&, float) { return {}; }

}  // namespace seedcraft
