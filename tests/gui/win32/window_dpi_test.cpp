// Both Win32 windows at the screen's DPI, which the test run sets (SEEDCRAFT_EXPECTED_DPI names
// it; 96 when unset): every rectangle, the client size, the columns and the closed combo box
// scaled from the design's 96-DPI pixels, every caption whole in the window's font, and a move
// to a monitor of another DPI.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <span>
#include <string>

#include "core/platform/wide_text.h"
#include "creator/win32/creator_main_window.h"
#include "editor/win32/editor_main_window.h"
#include "gui/win32/dpi_scale.h"
#include "gui/win32/program_start.h"
#include "gui/win32/win32_ui_loop.h"
#include "tests/creator/creator_layout_oracle.h"
#include "tests/editor/editor_layout_oracle.h"
#include "tests/support/fake_dialog_service.h"
#include "tests/support/win32_probe.h"

namespace seedcraft::testing {
namespace {

// What a test may be off by: each scaled edge is rounded once.
constexpr int kSlack = 2;

int ExpectedDpi() {
  const char* dpi = std::getenv("SEEDCRAFT_EXPECTED_DPI");
  return dpi != nullptr ? std::atoi(dpi) : 96;
}

int ScreenDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

int Scaled(int length, int dpi) { return MulDiv(length, dpi, 96); }

SIZE TextExtent(HWND control, const std::string& text) {
  const HDC dc = GetDC(control);
  const auto old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  const std::wstring wide = platform::WideFromUtf8(text);
  SIZE extent{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return extent;
}

// The width a control leaves its caption: a button's edges, a check box's or option button's
// box and gap, a group box's margins around its title, a combo box's arrow.
int CaptionRoom(const OracleControl& control, int width, int dpi) {
  if (control.Is("push button")) return width - Scaled(6, dpi);
  if (control.Is("check box") || control.Is("option button")) return width - Scaled(17, dpi);
  if (control.Is("group box")) return width - Scaled(10, dpi);
  if (control.Is("combo box")) return width - Scaled(17 + 6, dpi);
  return width;
}

void ExpectScaledWindow(HWND window, int clientWidth, int clientHeight,
                        std::span<const OracleControl> oracle, int dpi,
                        const std::string& comboCaption = {}) {
  RECT client;
  GetClientRect(window, &client);
  EXPECT_NEAR(client.right, Scaled(clientWidth, dpi), kSlack);
  EXPECT_NEAR(client.bottom, Scaled(clientHeight, dpi), kSlack);
  LOGFONTW stock{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock);
  for (const OracleControl& expected : oracle) {
    SCOPED_TRACE(expected.role);
    const HWND control = GetDlgItem(window, expected.id);
    ASSERT_NE(control, nullptr);
    const Rectangle rect = RectangleOf(control);
    EXPECT_NEAR(rect.x, Scaled(expected.x, dpi), kSlack);
    EXPECT_NEAR(rect.y, Scaled(expected.y, dpi), kSlack);
    EXPECT_NEAR(rect.width, Scaled(expected.width, dpi), kSlack);
    EXPECT_NEAR(rect.height, Scaled(expected.height, dpi), kSlack);
    if (expected.Is("rich edit")) continue;  // it answers no WM_GETFONT
    LOGFONTW font{};
    ASSERT_NE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)),
                         sizeof font, &font),
              0);
    EXPECT_EQ(std::wstring(font.lfFaceName), std::wstring(stock.lfFaceName));
    // The default GUI font is 8 points.
    EXPECT_EQ(-font.lfHeight, MulDiv(8, dpi, 72));
    const std::string caption = expected.Is("combo box") ? comboCaption : expected.caption;
    if (caption.empty()) continue;
    const SIZE extent = TextExtent(control, caption);
    EXPECT_LE(extent.cx, CaptionRoom(expected, rect.width, dpi)) << "the caption is cut";
    EXPECT_LE(extent.cy, rect.height) << "the caption is cut";
  }
}

class WindowDpiTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(ScreenDpi(), dpi_) << "the scale the run has set"; }

  ProgramStart start_;
  FakeDialogService dialogs_;
  Win32UiLoop loop_;
  const int dpi_ = ExpectedDpi();
};

TEST_F(WindowDpiTest, TheCreatorIsScaledToTheScreensDpi) {
  CreatorMainWindow window(dialogs_, loop_);
  ASSERT_TRUE(window.Create());
  ExpectScaledWindow(window.hwnd(), creator_oracle::kClientWidth, creator_oracle::kClientHeight,
                     creator_oracle::kControls, dpi_, "Авто");
  // Every item shows whole in the closed box and in the list.
  const HWND combo = window.Control(15);
  for (int item = 0; item < SendMessageW(combo, CB_GETCOUNT, 0, 0); ++item) {
    wchar_t text[32] = {};
    SendMessageW(combo, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text));
    const SIZE extent = TextExtent(combo, platform::Utf8FromWide(text));
    EXPECT_LE(extent.cy, SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0)) << item;
    EXPECT_LE(extent.cy, SendMessageW(combo, CB_GETITEMHEIGHT, -1, 0)) << item;
  }
}

TEST_F(WindowDpiTest, TheEditorAndItsColumnsAreScaledToTheScreensDpi) {
  EditorMainWindow window(dialogs_);
  ASSERT_TRUE(window.Create());
  ExpectScaledWindow(window.hwnd(), editor_oracle::kClientWidth, editor_oracle::kClientHeight,
                     editor_oracle::kControls, dpi_);
  const HWND list = window.Control(25);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(SendMessageW(list, LVM_GETCOLUMNWIDTH, i, 0),
                Scaled(editor_oracle::kFileColumns[i].width, dpi_), kSlack);
  }
}

// A window's answer to WM_GETDPISCALEDSIZE, less the frame it has at that DPI: the client size
// it will have there.
SIZE ClientSizeAskedFor(HWND window, int dpi) {
  SIZE size{};
  EXPECT_EQ(SendMessageW(window, kGetDpiScaledSizeMessage, dpi, reinterpret_cast<LPARAM>(&size)),
            TRUE);
  // Not in the headers of the systems the build targets.
  static const auto adjustForDpi =
      reinterpret_cast<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>(reinterpret_cast<void (*)()>(
          GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  EXPECT_NE(adjustForDpi, nullptr);
  if (adjustForDpi == nullptr) return size;
  RECT frame{};
  adjustForDpi(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
               static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), static_cast<UINT>(dpi));
  return {size.cx - (frame.right - frame.left), size.cy - (frame.bottom - frame.top)};
}

// As Windows sends them when the window is dragged to a monitor of another scale: the window asks
// for the layout's client size at the new DPI exactly, takes the rectangle suggested, and every
// control, the font and the columns follow, a column the user has sized keeping its width.
TEST_F(WindowDpiTest, AMoveToAMonitorOfAnotherDpiLaysEverythingOutAgain) {
  const int other = dpi_ == 144 ? 192 : 144;
  EditorMainWindow editor(dialogs_);
  ASSERT_TRUE(editor.Create());
  CreatorMainWindow creator(dialogs_, loop_);
  ASSERT_TRUE(creator.Create());
  const HWND list = editor.Control(25);
  const int userWidth = Scaled(201, dpi_);
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, userWidth);
  const struct {
    HWND window;
    int clientWidth;
    int clientHeight;
  } windows[] = {
      {editor.hwnd(), editor_oracle::kClientWidth, editor_oracle::kClientHeight},
      {creator.hwnd(), creator_oracle::kClientWidth, creator_oracle::kClientHeight},
  };
  for (const auto& [window, clientWidth, clientHeight] : windows) {
    for (const int dpi : {dpi_, other}) {
      SCOPED_TRACE(dpi);
      const SIZE client = ClientSizeAskedFor(window, dpi);
      EXPECT_EQ(client.cx, Scaled(clientWidth, dpi));
      EXPECT_EQ(client.cy, Scaled(clientHeight, dpi));
    }
    RECT suggested;
    GetWindowRect(window, &suggested);
    RECT client;
    GetClientRect(window, &client);
    // Under Wine the window stays at the screen's DPI, and so does its frame: the client area
    // grows by the ratio.
    suggested.right += MulDiv(client.right, other, dpi_) - client.right;
    suggested.bottom += MulDiv(client.bottom, other, dpi_) - client.bottom;
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(other, other),
                 reinterpret_cast<LPARAM>(&suggested));
    RECT now;
    GetWindowRect(window, &now);
    EXPECT_EQ(now.right - now.left, suggested.right - suggested.left);
    EXPECT_EQ(now.bottom - now.top, suggested.bottom - suggested.top);
  }
  ExpectScaledWindow(editor.hwnd(), editor_oracle::kClientWidth, editor_oracle::kClientHeight,
                     editor_oracle::kControls, other);
  ExpectScaledWindow(creator.hwnd(), creator_oracle::kClientWidth, creator_oracle::kClientHeight,
                     creator_oracle::kControls, other, "Авто");
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), MulDiv(userWidth, other, dpi_));
  EXPECT_NEAR(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0),
              Scaled(editor_oracle::kFileColumns[1].width, other), kSlack);
}

// The controls of the window being destroyed, and those of them whose font was already gone.
struct DestroyedControls {
  HWND window = nullptr;
  int destroyed = 0;
  int fontGone = 0;
};
thread_local DestroyedControls* watched = nullptr;

LRESULT CALLBACK WatchDestroy(int code, WPARAM wParam, LPARAM lParam) {
  const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && watched != nullptr && sent.message == WM_DESTROY &&
      GetParent(sent.hwnd) == watched->window) {
    ++watched->destroyed;
    // The rich edit answers no WM_GETFONT.
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(sent.hwnd, WM_GETFONT, 0, 0));
    if (font != nullptr && GetObjectType(font) != OBJ_FONT) ++watched->fontGone;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A font made for a DPI other than the system's belongs to the window: its controls go first.
TEST_F(WindowDpiTest, EveryControlIsDestroyedBeforeItsFont) {
  const int other = dpi_ == 144 ? 192 : 144;
  const auto destroyedAfterDpiChange = [other](auto window) {
    EXPECT_TRUE(window->Create());
    RECT suggested;
    GetWindowRect(window->hwnd(), &suggested);
    SendMessageW(window->hwnd(), WM_DPICHANGED, MAKEWPARAM(other, other),
                 reinterpret_cast<LPARAM>(&suggested));
    DestroyedControls seen{window->hwnd()};
    watched = &seen;
    window.reset();
    watched = nullptr;
    return seen;
  };
  const HHOOK hook =
      SetWindowsHookExW(WH_CALLWNDPROC, &WatchDestroy, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  const DestroyedControls editorSeen =
      destroyedAfterDpiChange(std::make_unique<EditorMainWindow>(dialogs_));
  const DestroyedControls creatorSeen =
      destroyedAfterDpiChange(std::make_unique<CreatorMainWindow>(dialogs_, loop_));
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(editorSeen.destroyed, std::ssize(editor_oracle::kControls));
  EXPECT_EQ(editorSeen.fontGone, 0);
  EXPECT_EQ(creatorSeen.destroyed, std::ssize(creator_oracle::kControls));
  EXPECT_EQ(creatorSeen.fontGone, 0);
}

}  // namespace
}  // namespace seedcraft::testing
