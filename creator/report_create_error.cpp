/*
 * Looks up the title and text for a creation error code and shows them as a warning, or nothing
 * without a description.
 */
#include "creator/report_create_error.h"

#include "core/error_report.h"

namespace seedcraft {

void ReportCreateError(DialogService& dialogs, std::uint8_t code, const std::string& fileText,
                       const std::string& titlePrefix) {
  if (const auto report = DescribeCreateError(code, fileText, titlePrefix)) {
    dialogs.ShowMessage(report->title, report->text, DialogService::Icon::Warning);
  }
}

}  // namespace seedcraft
