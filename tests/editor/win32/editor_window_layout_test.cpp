// The editor's Win32 window as the program starts it, read back from the real controls.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <richedit.h>
#include <uxtheme.h>
#include <vsstyle.h>

#include <string>
#include <vector>

#include "core/platform/windows/wide_text.h"
#include "editor/win32/editor_main_window.h"
#include "gui/win32/program_start.h"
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

constexpr DWORD kReadOnly = kEditStyle | ES_READONLY;
constexpr DWORD kEdge = WS_EX_CLIENTEDGE;

const std::vector<testing::ExpectedControl> kControls = {
    {0, "Static", "Файл:", {5, 15, 40, 15}, kLabelStyle, 0},
    {1, "Edit", "", {50, 10, 330, 20}, kEditStyle, kEdge},
    {2, "Button", "...", {385, 10, 30, 20}, kPushStyle, 0},
    {3, "Static", "Трекеры:", {5, 40, 75, 15}, kLabelStyle, 0},
    // Its class and edge are checked on their own below. The control keeps WS_VSCROLL and
    // WS_HSCROLL only while its text needs the bars.
    {4, "", "", {5, 55, 410, 65},
     kChildStyle | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL |
         ES_WANTRETURN,
     0},
    {5, "Static", "Публикатор:", {5, 135, 110, 15}, kLabelStyle, 0},
    {6, "Edit", "", {120, 130, 295, 20}, kEditStyle, kEdge},
    {7, "Static", "Адрес публикатора", {5, 160, 110, 15}, kLabelStyle, 0},
    {8, "Edit", "", {120, 155, 295, 20}, kEditStyle, kEdge},
    {9, "Static", "Комментарий", {5, 185, 110, 15}, kLabelStyle, 0},
    {10, "Edit", "", {120, 180, 295, 20}, kEditStyle, kEdge},
    {11, "Static", "Создано:", {5, 210, 110, 15}, kLabelStyle, 0},
    {12, "Edit", "", {120, 205, 90, 20}, kEditStyle, kEdge},
    {13, "Static", "Дата создания:", {225, 210, 90, 15}, kLabelStyle | SS_RIGHT, 0},
    {14, "Edit", "", {320, 205, 95, 20}, kReadOnly, kEdge},
    {15, "Static", "Размер, байт:", {5, 235, 110, 15}, kLabelStyle, 0},
    {16, "Edit", "", {120, 230, 90, 20}, kReadOnly, kEdge},
    {17, "Static", "Размер части:", {225, 235, 90, 15}, kLabelStyle | SS_RIGHT, 0},
    {18, "Edit", "", {320, 230, 95, 20}, kReadOnly, kEdge},
    {19, "Button", "При редактировании изменится идентификатор торрента 'INFO Hash'!",
     {5, 255, 410, 194}, kChildStyle | BS_GROUPBOX | WS_GROUP, 0},
    {20, "Static", "INFO Hash:", {10, 280, 65, 15}, kLabelStyle, 0},
    {21, "Edit", "", {80, 275, 330, 20}, kReadOnly, kEdge},
    {22, "Button", "Частный торрент", {300, 304, 110, 15},
     kChildStyle | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 0},
    {23, "Static", "Корневая папка:", {10, 306, 94, 15}, kLabelStyle, 0},
    {24, "Edit", "", {108, 300, 180, 20}, kEditStyle, kEdge},
    {25, "SysListView32", "", {10, 330, 400, 110},
     kChildStyle | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHAREIMAGELISTS | LVS_OWNERDATA, kEdge},
    {26, "Button", "Сохранить", {330, 457, 80, 24}, kPushStyle, 0},
};

class EditorWindowLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window_.Create()); }

  ProgramStart start_;
  testing::FakeDialogService dialogs_;
  EditorMainWindow window_{dialogs_};
};

TEST_F(EditorWindowLayoutTest, TheWindowHasItsCaptionFixedClientSizeAndCloseBoxOnly) {
  ExpectMainWindow(window_.hwnd(), "Редактирование Torrent файла", 428, 490);
  EXPECT_EQ(GetFocus(), window_.Control(2));
}

TEST_F(EditorWindowLayoutTest, EveryControlHasItsClassCaptionRectangleStyleAndFont) {
  ExpectControls(window_.hwnd(), kControls);
}

// Wine's rich edit names itself after the 1.0 class and answers no WM_GETFONT, so the class is
// compared by its atom and the font by its face.
TEST_F(EditorWindowLayoutTest, TheTrackersBoxIsTheRichEdit20ControlInTheDefaultFont) {
  const HWND trackers = window_.Control(4);
  WNDCLASSEXW richEdit{};
  richEdit.cbSize = sizeof richEdit;
  const ATOM atom = static_cast<ATOM>(
      GetClassInfoExW(GetModuleHandleW(L"riched20.dll"), L"RichEdit20W", &richEdit));
  ASSERT_NE(atom, 0);
  EXPECT_EQ(GetClassWord(trackers, GCW_ATOM), atom);

  LOGFONTW defaultFont{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof defaultFont, &defaultFont);
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  SendMessageW(trackers, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
  EXPECT_EQ(std::wstring(format.szFaceName), std::wstring(defaultFont.lfFaceName));
}

// Wine's own theme is on in the test prefix, as visual styles are on a desktop Windows: the box
// has the themed edit border of the other fields, not the sunken edge it has without them.
TEST_F(EditorWindowLayoutTest, WithVisualStylesTheTrackersBoxHasTheThemedBorderInsteadOfAnEdge) {
  ASSERT_TRUE(IsAppThemed());
  const HWND trackers = window_.Control(4);
  EXPECT_EQ(GetWindowLongW(trackers, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  const HTHEME theme = OpenThemeData(trackers, L"Edit");
  ASSERT_NE(theme, nullptr);
  RECT outer{0, 0, 410, 65};
  RECT content{};
  ASSERT_HRESULT_SUCCEEDED(
      GetThemeBackgroundContentRect(theme, nullptr, EP_EDITTEXT, ETS_NORMAL, &outer, &content));
  CloseThemeData(theme);
  RECT client;
  GetClientRect(trackers, &client);
  EXPECT_EQ(client.right, content.right - content.left);
  EXPECT_EQ(client.bottom, content.bottom - content.top);
}

TEST_F(EditorWindowLayoutTest, TheFileListHasTwoColumnsFullRowSelectionGridLinesAndLabelTips) {
  const HWND list = window_.Control(25);
  const auto extended = static_cast<DWORD>(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
  const DWORD wanted =
      LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP | LVS_EX_GRIDLINES;
  EXPECT_EQ(extended & wanted, wanted);
  const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  ASSERT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 2);
  const std::vector<std::pair<std::string, int>> columns = {{"Файл", 290}, {"Размер", 80}};
  for (int i = 0; i < 2; ++i) {
    wchar_t text[32] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.pszText = text;
    column.cchTextMax = 32;
    ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&column)));
    EXPECT_EQ(platform::Utf8FromWide(text), columns[static_cast<std::size_t>(i)].first);
    EXPECT_EQ(column.cx, columns[static_cast<std::size_t>(i)].second);
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
  }
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(EditorWindowLayoutTest, TheTrackersBoxTakesTabAndTextBeyondTheDefaultLimit) {
  const HWND trackers = window_.Control(4);
  EXPECT_GT(SendMessageW(trackers, EM_GETLIMITTEXT, 0, 0), 64 * 1024);

  ASSERT_TRUE(PressTab(window_.hwnd(), false, trackers));
  EXPECT_EQ(GetFocus(), trackers);
  // A plain Tab in the box is the box's: the loop leaves it alone. Shift+Tab still moves back.
  EXPECT_FALSE(PressTab(window_.hwnd(), false, trackers));
  ASSERT_TRUE(PressTab(window_.hwnd(), true, trackers));
  EXPECT_EQ(GetFocus(), window_.Control(2));

}

TEST_F(EditorWindowLayoutTest, TabWalksTheTabStopsInCreationOrderAndWrapsBothWays) {
  const HWND trackers = window_.Control(4);
  SetFocus(window_.Control(26));
  for (const int id : {1, 2, 4}) {
    ASSERT_TRUE(PressTab(window_.hwnd(), false, trackers));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
  }
  SetFocus(window_.Control(6));
  for (const int id : {8, 10, 12, 14, 16, 18, 21, 22, 24, 25, 26, 1}) {
    ASSERT_TRUE(PressTab(window_.hwnd(), false, trackers));
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
  }
  ASSERT_TRUE(PressTab(window_.hwnd(), true, trackers));
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 26);
  SetFocus(window_.Control(6));
  ASSERT_TRUE(PressTab(window_.hwnd(), true, trackers));
  EXPECT_EQ(GetFocus(), trackers);
}

}  // namespace
}  // namespace seedcraft
