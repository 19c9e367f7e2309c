#pragma once

#include <memory>
#include <string>

#include "tests/support/fake_dialog_service.h"
#include "tests/support/window_driver.h"

namespace seedcraft::testing {

// The editor's real window of one frontend, answered by `dialogs`. Each frontend's window tests
// define these; the scenarios run on either.
class OpenEditor {
 public:
  virtual ~OpenEditor() = default;
  virtual WindowDriver& window() = 0;
};

std::unique_ptr<OpenEditor> OpenEditorWindow(FakeDialogService& dialogs);

// Leaves a torrent saved through the window, under `name`, for the real peers where they read it
// after this run; nothing where they read saved files in tests of their own.
void KeepForPeers(const std::string& torrent, const std::string& name);

}  // namespace seedcraft::testing
