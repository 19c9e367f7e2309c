/*
 * Turns a load code into a warning box: DescribeLoadError words the message, and when it gives no
 * report the dialogs are left alone.
 */
#include "editor/report_load_error.h"

#include <optional>

#include "core/error_report.h"
#include "gui/dialog_service.h"

namespace seedcraft {

void ReportLoadError(DialogService& dialogs, std::uint8_t code, const std::string& fileName,
                     const std::string& titlePrefix) {
  const std::optional<ErrorReport> report = DescribeLoadError(code, fileName, titlePrefix);
  if (report) {
    dialogs.ShowMessage(report->title, report->text, DialogService::Icon::Warning);
  }
}

}  // namespace seedcraft
