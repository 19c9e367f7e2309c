// The creator's Win32 window as the program starts it, read back from the real controls.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/platform/windows/wide_text.h"
#include "creator/win32/creator_main_window.h"
#include "gui/win32/program_start.h"
#include "gui/win32/win32_ui_loop.h"
#include "tests/support/fake_dialog_service.h"
#include "tests/support/win32_layout_check.h"
#include "tests/support/win32_probe.h"

namespace seedcraft {
namespace {

using testing::ExpectControls;
using testing::ExpectMainWindow;
using testing::kChildStyle;
using testing::kEditStyle;
using testing::kLabelStyle;
using testing::kPushStyle;
using testing::PressTab;
using testing::TextOf;

const std::vector<testing::ExpectedControl> kControls = {
    {0, "Static", "Путь к файлам:", {10, 10, 200, 15}, kLabelStyle, 0},
    {1, "Button", "Файл", {220, 10, 65, 15}, kChildStyle | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 0},
    // Created with WS_TABSTOP, which the system takes from an option button whenever another of
    // its group is checked: the group's tab stop is its checked button.
    {2, "Button", "Папка", {295, 10, 75, 15}, kChildStyle | BS_AUTORADIOBUTTON, 0},
    {3, "Edit", "", {10, 30, 335, 20}, kEditStyle | ES_READONLY, WS_EX_CLIENTEDGE},
    {4, "Button", "...", {350, 30, 30, 20}, kPushStyle, 0},
    {5, "Static", "Торрент файл:", {10, 65, 335, 15}, kLabelStyle, 0},
    {6, "Edit", "", {10, 85, 335, 20}, kEditStyle | ES_READONLY, WS_EX_CLIENTEDGE},
    {7, "Button", "...", {350, 85, 30, 20}, kPushStyle, 0},
    {8, "Button", "Свойства торрента", {15, 120, 355, 205}, kChildStyle | BS_GROUPBOX | WS_GROUP, 0},
    {9, "Static", "Трекеры:", {25, 140, 335, 15}, kLabelStyle, 0},
    {10, "Edit", "", {25, 160, 335, 74}, kEditStyle | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL,
     WS_EX_CLIENTEDGE},
    {11, "Static", "Комментарий:", {25, 245, 330, 15}, kLabelStyle, 0},
    {12, "Edit", "", {25, 265, 335, 20}, kEditStyle, WS_EX_CLIENTEDGE},
    {13, "Static", "Размер частей:", {165, 300, 110, 15}, kLabelStyle | SS_RIGHT, 0},
    {14, "Button", "Частный торрент", {25, 300, 120, 15},
     kChildStyle | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 0},
    {15, "ComboBox", "Авто", {280, 295, 80, 22},
     // The control hands WS_BORDER and WS_VSCROLL on to its drop-down list.
     kChildStyle | CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, 0},
    {16, "msctls_progress32", "", {15, 350, 265, 15}, kChildStyle | PBS_SMOOTH, 0},
    {17, "Button", "Создать", {295, 340, 75, 25}, kPushStyle, 0},
    {18, "Static", "", {15, 335, 265, 15}, kLabelStyle | SS_LEFTNOWORDWRAP, 0},
};

class CreatorWindowLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window_.Create()); }

  ProgramStart start_;
  testing::FakeDialogService dialogs_;
  Win32UiLoop loop_;
  CreatorMainWindow window_{dialogs_, loop_};
};

TEST_F(CreatorWindowLayoutTest, TheWindowHasItsCaptionFixedClientSizeAndCloseBoxOnly) {
  ExpectMainWindow(window_.hwnd(), "C" "оздание торрента.", 384, 374);
}

TEST_F(CreatorWindowLayoutTest, EveryControlHasItsClassCaptionRectangleStyleAndFont) {
  ExpectControls(window_.hwnd(), kControls);
}

TEST_F(CreatorWindowLayoutTest, StartsWithFileSelectedAutoPieceSizeEmptyBarAndFocusOnFile) {
  EXPECT_EQ(SendMessageW(window_.Control(1), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(window_.Control(2), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(window_.Control(14), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(GetFocus(), window_.Control(1));

  const HWND combo = window_.Control(15);
  const std::vector<std::string> items = {"Авто",   "16 КБ",  "32 КБ", "64 КБ",
                                          "128 КБ", "256 КБ", "512 КБ", "1 МБ",
                                          "2 МБ",   "4 МБ",   "8 МБ"};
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

TEST_F(CreatorWindowLayoutTest, TabWalksTheTabStopsInCreationOrderAndWrapsBothWays) {
  const std::vector<int> forward = {3, 4, 6, 7, 10, 12, 14, 15, 17, 1};
  for (const int id : forward) {
    ASSERT_TRUE(PressTab(window_.hwnd(), false));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
  }
  ASSERT_TRUE(PressTab(window_.hwnd(), true));
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 17);
  // Tab in the trackers box moves on rather than typing a tab.
  SetFocus(window_.Control(10));
  ASSERT_TRUE(PressTab(window_.hwnd(), false));
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 12);
  EXPECT_EQ(TextOf(window_.Control(10)), "");
}

TEST_F(CreatorWindowLayoutTest, TheCommonControlsAreVersionSixFromTheManifest) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(GetModuleHandleW(L"comctl32.dll"), path, MAX_PATH);
  EXPECT_NE(std::wstring(path).find(L"winsxs"), std::wstring::npos);
}

}  // namespace
}  // namespace seedcraft
