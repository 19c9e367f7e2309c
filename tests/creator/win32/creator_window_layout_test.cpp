// The creator's Win32 window as the program starts it, read back from the real controls.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/platform/windows/wide_text.h"
#include "creator/win32/creator_main_window.h"
#include "gui/win32/program_start.h"
#include "tests/support/fake_dialog_service.h"
#include "tests/support/win32_probe.h"
#include "gui/win32/win32_ui_loop.h"

namespace seedcraft {
namespace {

using testing::ClassNameOf;
using testing::PressTab;
using testing::RectangleOf;
using testing::TextOf;

struct ExpectedControl {
  int id;
  std::string className;
  std::string caption;
  testing::Rectangle rectangle;
  DWORD style;
  DWORD exStyle;
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kLabel = kChild | WS_GROUP;
constexpr DWORD kEdit = kChild | WS_GROUP | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kPush = kChild | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP;

const std::vector<ExpectedControl> kControls = {
    {0, "Static", "Путь к файлам:", {10, 10, 200, 15}, kLabel, 0},
    {1, "Button", "Файл", {220, 10, 65, 15}, kChild | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 0},
    // Created with WS_TABSTOP, which the system takes from an option button whenever another of
    // its group is checked: the group's tab stop is its checked button.
    {2, "Button", "Папка", {295, 10, 75, 15}, kChild | BS_AUTORADIOBUTTON, 0},
    {3, "Edit", "", {10, 30, 335, 20}, kEdit | ES_READONLY, WS_EX_CLIENTEDGE},
    {4, "Button", "...", {350, 30, 30, 20}, kPush, 0},
    {5, "Static", "Торрент файл:", {10, 65, 335, 15}, kLabel, 0},
    {6, "Edit", "", {10, 85, 335, 20}, kEdit | ES_READONLY, WS_EX_CLIENTEDGE},
    {7, "Button", "...", {350, 85, 30, 20}, kPush, 0},
    {8, "Button", "Свойства торрента", {15, 120, 355, 205}, kChild | BS_GROUPBOX | WS_GROUP, 0},
    {9, "Static", "Трекеры:", {25, 140, 335, 15}, kLabel, 0},
    {10, "Edit", "", {25, 160, 335, 74}, kEdit | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL,
     WS_EX_CLIENTEDGE},
    {11, "Static", "Комментарий:", {25, 245, 330, 15}, kLabel, 0},
    {12, "Edit", "", {25, 265, 335, 20}, kEdit, WS_EX_CLIENTEDGE},
    {13, "Static", "Размер частей:", {165, 300, 110, 15}, kLabel | SS_RIGHT, 0},
    {14, "Button", "Частный торрент", {25, 300, 120, 15},
     kChild | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 0},
    {15, "ComboBox", "Авто", {280, 295, 80, 22},
     // The control hands WS_BORDER and WS_VSCROLL on to its drop-down list.
     kChild | CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, 0},
    {16, "msctls_progress32", "", {15, 350, 265, 15}, kChild | PBS_SMOOTH, 0},
    {17, "Button", "Создать", {295, 340, 75, 25}, kPush, 0},
    {18, "Static", "", {15, 335, 265, 15}, kLabel | SS_LEFTNOWORDWRAP, 0},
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
  const HWND window = window_.hwnd();
  EXPECT_EQ(TextOf(window), "C" "оздание торрента.");
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 384);
  EXPECT_EQ(client.bottom, 374);
  const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), DWORD{WS_CAPTION | WS_SYSMENU});
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
  EXPECT_TRUE(IsWindowVisible(window));
  RECT outer;
  GetWindowRect(window, &outer);
  EXPECT_NEAR((outer.left + outer.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((outer.top + outer.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
  const auto classStyle = static_cast<UINT>(GetClassLongPtrW(window, GCL_STYLE));
  EXPECT_EQ(classStyle & CS_DBLCLKS, UINT{CS_DBLCLKS});
}

TEST_F(CreatorWindowLayoutTest, EveryControlHasItsClassCaptionRectangleStyleAndFont) {
  const auto font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (const ExpectedControl& expected : kControls) {
    SCOPED_TRACE("control " + std::to_string(expected.id));
    const HWND control = window_.Control(expected.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(ClassNameOf(control), expected.className);
    EXPECT_EQ(TextOf(control), expected.caption);
    EXPECT_EQ(RectangleOf(control), expected.rectangle);
    const auto style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    EXPECT_EQ(style & expected.style, expected.style);
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(control, GWL_EXSTYLE));
    EXPECT_EQ(exStyle & WS_EX_CLIENTEDGE, expected.exStyle);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), font);
  }
  // Nothing beyond the 19.
  EXPECT_EQ(GetDlgItem(window_.hwnd(), 19), nullptr);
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
