// The creator's scenarios on Win32: the window in this process with the real Win32 UI loop. The
// real peers run on the Linux side, after this run, on what it left in the results folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "creator/creator_layout.h"
#include "creator/win32/creator_main_window.h"
#include "gui/win32/program_start.h"
#include "gui/win32/win32_ui_loop.h"
#include "tests/creator/creator_window_driver.h"
#include "tests/support/win32_window_driver.h"

namespace seedcraft::testing {
namespace {

class Win32Creator : public OpenCreator {
 public:
  explicit Win32Creator(FakeDialogService& dialogs) : window_(dialogs, loop_) {
    EXPECT_TRUE(window_.Create());
    driver_ = std::make_unique<Win32WindowDriver>(window_.hwnd(), creator_layout::kWindow);
  }

  WindowDriver& window() override { return *driver_; }
  CreatorPresenter& presenter() override { return window_.presenter(); }

 private:
  ProgramStart start_;
  Win32UiLoop loop_;
  CreatorMainWindow window_;
  std::unique_ptr<Win32WindowDriver> driver_;
};

}  // namespace

std::unique_ptr<OpenCreator> OpenCreatorWindow(FakeDialogService& dialogs) {
  return std::make_unique<Win32Creator>(dialogs);
}

std::string PeerResultsFolder() {
  const char* results = std::getenv("SEEDCRAFT_WIN32_RESULTS");
  return results != nullptr ? results : "";
}

void CheckWithPeers(const std::string&, const std::string&) {}

}  // namespace seedcraft::testing
