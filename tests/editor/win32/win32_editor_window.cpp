// The editor's scenarios on Win32: the window in this process. The real peers run on the Linux
// side, after this run, on what it left in the results folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "editor/editor_layout.h"
#include "editor/win32/editor_main_window.h"
#include "gui/win32/program_start.h"
#include "tests/editor/editor_window_driver.h"
#include "tests/support/win32_window_driver.h"

namespace seedcraft::testing {
namespace {

class Win32Editor : public OpenEditor {
 public:
  explicit Win32Editor(FakeDialogService& dialogs) : window_(dialogs) {
    EXPECT_TRUE(window_.Create());
    // The program's loop leaves a plain Tab in the trackers box to the box.
    driver_ = std::make_unique<Win32WindowDriver>(window_.hwnd(), editor_layout::kWindow,
                                                  window_.Control(editor_layout::kTrackersBox));
  }

  WindowDriver& window() override { return *driver_; }

 private:
  ProgramStart start_;
  EditorMainWindow window_;
  std::unique_ptr<Win32WindowDriver> driver_;
};

}  // namespace

std::unique_ptr<OpenEditor> OpenEditorWindow(FakeDialogService& dialogs) {
  return std::make_unique<Win32Editor>(dialogs);
}

void KeepForPeers(const std::string& torrent, const std::string& name) {
  const char* results = std::getenv("SEEDCRAFT_WIN32_RESULTS");
  if (results == nullptr) return;
  std::filesystem::create_directories(results);
  std::filesystem::copy_file(torrent, std::filesystem::path(results) / name,
                             std::filesystem::copy_options::overwrite_existing);
}

}  // namespace seedcraft::testing
