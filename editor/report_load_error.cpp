#include "editor/report_load_error.h"

#include <QString>

#include "core/error_report.h"
#include "gui/dialogs.h"

namespace seedcraft {

void ReportLoadError(Dialogs& dialogs, QWidget* owner, std::uint8_t code,
                     const std::string& fileName, const std::string& titlePrefix) {
  const std::optional<ErrorReport> report = DescribeLoadError(code, fileName, titlePrefix);
  if (report) {
    dialogs.ShowMessage(owner, QString::fromStdString(report->title),
                        QString::fromStdString(report->text), Dialogs::Icon::Warning);
  }
}

}  // namespace seedcraft
