#pragma once

#include <cstdint>
#include <string>

#include "gui/dialog_service.h"

namespace seedcraft {

// Shows the warning box for a CreateError code; nothing for a code that, as a signed byte, is 0
// or less.
void ReportCreateError(DialogService& dialogs, std::uint8_t code, const std::string& fileText,
                       const std::string& titlePrefix);

}  // namespace seedcraft
