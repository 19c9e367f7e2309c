// The editor's scenarios on Qt: the window on the offscreen platform.
#include <QString>

#include "editor/editor_layout.h"
#include "editor/qt/editor_window.h"
#include "editor/qt/tracker_box.h"
#include "tests/editor/editor_window_driver.h"
#include "tests/support/qt_window_driver.h"

namespace seedcraft::testing {
namespace {

// The trackers box is the editor's own widget.
class QtEditorDriver : public QtWindowDriver {
 public:
  using QtWindowDriver::QtWindowDriver;

 protected:
  QString OwnText(const QWidget* control) const override {
    if (const auto* box = qobject_cast<const TrackerBox*>(control)) return box->Text();
    return QtWindowDriver::OwnText(control);
  }
  void SetOwnText(QWidget* control, const QString& text) override {
    if (auto* box = qobject_cast<TrackerBox*>(control)) {
      box->SetText(text);
    } else {
      QtWindowDriver::SetOwnText(control, text);
    }
  }
};

class QtEditor : public OpenEditor {
 public:
  explicit QtEditor(FakeDialogService& dialogs)
      : window_(dialogs), driver_(window_, editor_layout::kWindow) {}

  WindowDriver& window() override { return driver_; }

 private:
  EditorWindow window_;
  QtEditorDriver driver_;
};

}  // namespace

std::unique_ptr<OpenEditor> OpenEditorWindow(FakeDialogService& dialogs) {
  return std::make_unique<QtEditor>(dialogs);
}

// The files saved through the Qt window are read by libtorrent in tests of their own.
void KeepForPeers(const std::string&, const std::string&) {}

}  // namespace seedcraft::testing
