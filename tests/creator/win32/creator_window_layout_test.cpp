// The creator's Win32 window as the program starts it, read back from the real controls.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/platform/wide_text.h"
#include "creator/win32/creator_main_window.h"
#include "gui/win32/program_start.h"
#include "gui/win32/win32_ui_loop.h"
#include "tests/creator/creator_layout_oracle.h"
#include "tests/support/fake_dialog_service.h"
#include "tests/support/win32_layout_check.h"
#include "tests/support/win32_probe.h"

namespace seedcraft {
namespace {

namespace creator_oracle = testing::creator_oracle;
using testing::ExpectControls;
using testing::ExpectMainWindow;
using testing::PressTab;

class CreatorWindowLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window_.Create()); }

  ProgramStart start_;
  testing::FakeDialogService dialogs_;
  Win32UiLoop loop_;
  CreatorMainWindow window_{dialogs_, loop_};
};

TEST_F(CreatorWindowLayoutTest, TheWindowHasItsCaptionFixedClientSizeAndCloseBoxOnly) {
  ExpectMainWindow(window_.hwnd(), creator_oracle::kCaption, creator_oracle::kClientWidth,
                   creator_oracle::kClientHeight);
}

TEST_F(CreatorWindowLayoutTest, EveryControlHasItsClassCaptionRectangleStyleAndFont) {
  std::vector<testing::ExpectedControl> controls =
      testing::ExpectedWin32Controls(creator_oracle::kControls);
  // The closed combo box shows its selected item.
  controls[15].caption = "Авто";
  ExpectControls(window_.hwnd(), controls);
}

TEST_F(CreatorWindowLayoutTest, StartsWithFileSelectedAutoPieceSizeEmptyBarAndFocusOnFile) {
  EXPECT_EQ(SendMessageW(window_.Control(1), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(window_.Control(2), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(window_.Control(14), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(GetFocus(), window_.Control(1));

  const HWND combo = window_.Control(15);
  const std::vector<std::string> items = {"Авто",   "16 КБ", "32 КБ", "64 КБ", "128 КБ", "256 КБ",
                                          "512 КБ", "1 МБ",  "2 МБ",  "4 МБ",  "8 МБ"};
  ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) {
    wchar_t item[32] = {};
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(platform::Utf8FromWide(item), items[i]);
  }
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);

  const HWND bar = window_.Control(16);
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, TRUE, 0), 0);
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 100);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 0);
}

// The Tab walk runs on both frontends; as in every Windows dialog, the option button that is not
// selected is no Tab stop here (the arrows reach it), so Tab goes from "Файл" to the path.
TEST_F(CreatorWindowLayoutTest, TabLeavesOutTheOptionButtonThatIsNotSelected) {
  ASSERT_EQ(GetFocus(), window_.Control(1));
  ASSERT_TRUE(PressTab(window_.hwnd(), false));
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 3);
  ASSERT_TRUE(PressTab(window_.hwnd(), true));
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1);
}

TEST_F(CreatorWindowLayoutTest, TheCommonControlsAreVersionSixFromTheManifest) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(GetModuleHandleW(L"comctl32.dll"), path, MAX_PATH);
  EXPECT_NE(std::wstring(path).find(L"winsxs"), std::wstring::npos);
}

}  // namespace
}  // namespace seedcraft
