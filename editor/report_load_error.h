#pragma once

#include <cstdint>
#include <string>

namespace seedcraft {

class DialogService;

// The warning box for a failed load; shows nothing for code 0.
void ReportLoadError(DialogService& dialogs, std::uint8_t code, const std::string& fileName,
                     const std::string& titlePrefix);

}  // namespace seedcraft
