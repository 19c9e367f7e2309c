// What only the creator's Win32 window must get right, driven through its messages: the events
// still queued for a window that goes while its job runs. What any user does runs on both
// frontends.
#include <windows.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "creator/creator_layout.h"
#include "creator/creator_presenter.h"
#include "creator/win32/creator_main_window.h"
#include "gui/win32/program_start.h"
#include "gui/win32/win32_ui_loop.h"
#include "tests/support/fake_dialog_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/win32_probe.h"

namespace seedcraft {
namespace {

using namespace creator_layout;
using testing::Click;
using testing::FakeDialogService;

TEST(CreatorWin32Window, AWindowDestroyedDuringAJobStopsItTakesNoMoreClicksAndLeavesNoFile) {
  ProgramStart start;
  testing::TempDir dir;
  Win32UiLoop loop;
  const std::string content = dir.WriteFile("content.bin", std::string(1 << 20, 'z'));
  const std::string output = dir.Path("out.torrent");
  {
    FakeDialogService dialogs;
    CreatorMainWindow window(dialogs, loop);
    ASSERT_TRUE(window.Create());
    dialogs.QueueFile(content);
    Click(window.Control(kContentChooser));
    dialogs.QueueFile(output, 1);
    Click(window.Control(kTorrentChooser));
    Click(window.Control(kCreateButton));
    // Taken while the job stops, after the presenter has begun to go.
    PostMessageW(window.hwnd(), WM_COMMAND, MAKEWPARAM(kCreateButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(window.Control(kCreateButton)));
    PostMessageW(window.hwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(window.presenter().HasJobThread());
  }
  EXPECT_FALSE(std::filesystem::exists(output));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace seedcraft
