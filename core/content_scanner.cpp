#include "core/content_scanner.h"

namespace seedcraft {

// Placeholder until the scanner lands.
void ScanContent(const std::string&, const std::string&, std::int32_t, std::vector<ScanEntry>&,
                 const AbortFlag&) {}

}  // namespace seedcraft
