/*
 * Turns a creation error code into a warning box whose title and text come from the code's
 * description; a code without a description shows nothing.
 */
#include "creator/window/report_create_error.h"

#include <QString>

#include "core/error_report.h"
#include "gui/dialogs.h"

namespace seedcraft {

void ReportCreateError(Dialogs& dialogs, QWidget* owner, std::uint8_t code,
                       const std::string& fileText, const std::string& titlePrefix) {
  if (const auto report = DescribeCreateError(code, fileText, titlePrefix)) {
    dialogs.ShowMessage(owner, QString::fromStdString(report->title),
                        QString::fromStdString(report->text), Dialogs::Icon::Warning);
  }
}

}  // namespace seedcraft
