// The editor's Win32 window as the program starts it, read back from the real controls.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <richedit.h>
#include <uxtheme.h>
#include <vsstyle.h>

#include <string>
#include <vector>

#include "core/platform/wide_text.h"
#include "editor/win32/editor_main_window.h"
#include "gui/win32/program_start.h"
#include "tests/editor/editor_layout_oracle.h"
#include "tests/support/fake_dialog_service.h"
#include "tests/support/win32_layout_check.h"
#include "tests/support/win32_probe.h"

namespace seedcraft {
namespace {

namespace editor_oracle = testing::editor_oracle;
using testing::ExpectControls;
using testing::ExpectMainWindow;

class EditorWindowLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window_.Create()); }

  ProgramStart start_;
  testing::FakeDialogService dialogs_;
  EditorMainWindow window_{dialogs_};
};

TEST_F(EditorWindowLayoutTest, TheWindowHasItsCaptionFixedClientSizeAndCloseBoxOnly) {
  ExpectMainWindow(window_.hwnd(), editor_oracle::kCaption, editor_oracle::kClientWidth,
                   editor_oracle::kClientHeight);
  EXPECT_EQ(GetFocus(), window_.Control(2));
}

TEST_F(EditorWindowLayoutTest, EveryControlHasItsClassCaptionRectangleStyleAndFont) {
  std::vector<testing::ExpectedControl> controls =
      testing::ExpectedWin32Controls(editor_oracle::kControls);
  // The rows are asked for as they are drawn.
  controls[25].style |= LVS_OWNERDATA;
  ExpectControls(window_.hwnd(), controls);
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
  const testing::OracleControl& box = editor_oracle::kControls[4];
  RECT outer{0, 0, box.width, box.height};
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
  for (int i = 0; i < 2; ++i) {
    const auto& expected = editor_oracle::kFileColumns[i];
    wchar_t text[32] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.pszText = text;
    column.cchTextMax = 32;
    ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&column)));
    EXPECT_EQ(platform::Utf8FromWide(text), expected.caption);
    EXPECT_EQ(column.cx, expected.width);
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
  }
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

// The Tab walk, with the plain Tab typed into the trackers box, runs on both frontends.
TEST_F(EditorWindowLayoutTest, TheTrackersBoxTakesTextBeyondTheDefaultLimit) {
  EXPECT_GT(SendMessageW(window_.Control(4), EM_GETLIMITTEXT, 0, 0), 64 * 1024);
}

}  // namespace
}  // namespace seedcraft
