#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace seedcraft {

class Dialogs;

// Shows the warning box for a CreateError code; nothing for a code that, as a signed byte, is 0
// or less.
void ReportCreateError(Dialogs& dialogs, QWidget* owner, std::uint8_t code,
                       const std::string& fileText, const std::string& titlePrefix);

}  // namespace seedcraft
