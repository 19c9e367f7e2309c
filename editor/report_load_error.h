#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace seedcraft {

class Dialogs;

// The warning box for a failed load; shows nothing for code 0.
void ReportLoadError(Dialogs& dialogs, QWidget* owner, std::uint8_t code,
                     const std::string& fileName, const std::string& titlePrefix);

}  // namespace seedcraft
