// The two built programs started as a user starts them and driven from the keyboard, the keys
// going through the system's input queue as typed keys do: each opens its one window with its
// caption and client size, answers the keys as a dialog does, and ends with code 0 when closed.
#include <windows.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "core/platform/wide_text.h"
#include "tests/creator/creator_layout_oracle.h"
#include "tests/editor/editor_layout_oracle.h"
#include "tests/support/win32_probe.h"

namespace seedcraft {
namespace {

// The bound only keeps a broken build from hanging the run.
constexpr auto kPatience = std::chrono::seconds(30);

// A path of the build tree as Windows takes it; under Wine a Linux path is on drive Z:.
std::wstring ProgramPath(const char* built) {
  std::string path = built;
  if (path.starts_with('/')) path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return platform::WideFromUtf8(path);
}

bool WaitFor(const std::function<bool()>& condition) {
  const auto giveUp = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

struct FoundWindow {
  DWORD processId;
  HWND owner = nullptr;  // a window owned by this one is looked for; the main window when none
  HWND window = nullptr;
};

BOOL CALLBACK FindProcessWindow(HWND window, LPARAM data) {
  auto& found = *reinterpret_cast<FoundWindow*>(data);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId == found.processId && IsWindowVisible(window) &&
      GetWindow(window, GW_OWNER) == found.owner) {
    found.window = window;
    return FALSE;
  }
  return TRUE;
}

void SendKey(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}

void PressKey(WORD key) {
  SendKey(key, false);
  SendKey(key, true);
}

void PressWithControl(WORD key) {
  SendKey(VK_CONTROL, false);
  PressKey(key);
  SendKey(VK_CONTROL, true);
}

void TypeText(const std::wstring& text) {
  for (const wchar_t character : text) {
    INPUT input[2]{};
    for (INPUT& stroke : input) {
      stroke.type = INPUT_KEYBOARD;
      stroke.ki.wScan = character;
      stroke.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
  }
}

void EmptyTheClipboard() {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  CloseClipboard();
}

std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* characters = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = characters;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// One built program, started with its window on screen and in front; ended when the test ends.
class RunningProgram {
 public:
  explicit RunningProgram(const char* built, const std::wstring& arguments = L"") {
    std::wstring commandLine = L"\"" + ProgramPath(built) + L"\"" + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process_)) {
      return;
    }
    WaitForInputIdle(process_.hProcess, 60000);
    WaitFor([this] { return (window_ = OwnedWindow(nullptr)) != nullptr; });
    if (window_ != nullptr) {
      SetForegroundWindow(window_);
      WaitFor([this] { return GetForegroundWindow() == window_; });
    }
  }
  ~RunningProgram() {
    if (process_.hProcess == nullptr) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.hProcess, 1);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  HWND window() const { return window_; }
  HWND Control(int id) const { return GetDlgItem(window_, id); }

  // The visible top-level window of the program that `owner` owns, or its main window.
  HWND OwnedWindow(HWND owner) const {
    FoundWindow found{process_.dwProcessId, owner};
    EnumWindows(&FindProcessWindow, reinterpret_cast<LPARAM>(&found));
    return found.window;
  }

  HWND Focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(process_.dwThreadId, &info)) return nullptr;
    return info.hwndFocus;
  }

  // Closes the window with its close box and answers the exit code; STILL_ACTIVE when the
  // program did not end.
  DWORD CloseAndWait() {
    PostMessageW(window_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.hProcess,
                            static_cast<DWORD>(std::chrono::milliseconds(kPatience).count())) !=
        WAIT_OBJECT_0) {
      return STILL_ACTIVE;
    }
    DWORD exitCode = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &exitCode);
    return exitCode;
  }

 private:
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

// A program that faults must end with its fault, not wait with the system's error box open.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX); }
};

struct ProgramCase {
  const char* path;
  std::string caption;
  int clientWidth;
  int clientHeight;
};

class ProgramWindowTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramWindowTest, OpensItsWindowAndEndsWithCodeZeroWhenClosed) {
  const ProgramCase& program = GetParam();
  RunningProgram running(program.path);
  ASSERT_NE(running.window(), nullptr);
  EXPECT_EQ(testing::TextOf(running.window()), program.caption);
  // At the screen's scale, when the run sets one: the program's own manifest makes it aware of it.
  const char* dpi = std::getenv("SEEDCRAFT_EXPECTED_DPI");
  const int scale = dpi != nullptr ? std::atoi(dpi) : 96;
  RECT client;
  GetClientRect(running.window(), &client);
  EXPECT_NEAR(client.right, MulDiv(program.clientWidth, scale, 96), 1);
  EXPECT_NEAR(client.bottom, MulDiv(program.clientHeight, scale, 96), 1);
  EXPECT_EQ(running.CloseAndWait(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, ProgramWindowTest,
    ::testing::Values(ProgramCase{SEEDCRAFT_CREATOR_PROGRAM, testing::creator_oracle::kCaption,
                                  testing::creator_oracle::kClientWidth,
                                  testing::creator_oracle::kClientHeight},
                      ProgramCase{SEEDCRAFT_EDITOR_PROGRAM, testing::editor_oracle::kCaption,
                                  testing::editor_oracle::kClientWidth,
                                  testing::editor_oracle::kClientHeight}));

// The creator's controls, by their numbers.
constexpr int kFileOption = 1;
constexpr int kFolderOption = 2;
constexpr int kCreatorTrackers = 10;
constexpr int kCreate = 17;
// The editor's torrent path, "...", trackers box and total size.
constexpr int kTorrentPath = 1;
constexpr int kChooser = 2;
constexpr int kTrackers = 4;
constexpr int kTotalSize = 16;

// The text of a control of another process: GetWindowTextW answers only captions across
// processes, the control's own text comes with WM_GETTEXT.
std::string RemoteText(HWND control) {
  std::wstring text(static_cast<std::size_t>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)) + 1,
                    L'\0');
  text.resize(static_cast<std::size_t>(
      SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return platform::Utf8FromWide(text);
}

BOOL CALLBACK CollectStaticText(HWND child, LPARAM texts) {
  if (testing::ClassNameOf(child) == "Static") {
    *reinterpret_cast<std::string*>(texts) += RemoteText(child);
  }
  return TRUE;
}

// What a message box says, its static texts one after the other.
std::string BoxText(HWND box) {
  std::string texts;
  EnumChildWindows(box, &CollectStaticText, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

bool IsChecked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TabTo(const RunningProgram& program, HWND target) {
  for (int presses = 0; presses < 30 && program.Focus() != target; ++presses) {
    const HWND before = program.Focus();
    PressKey(VK_TAB);
    WaitFor([&] { return program.Focus() != before; });
  }
}

using CreatorKeyboardTest = ProgramTest;

TEST_F(CreatorKeyboardTest, TheArrowsMoveWithinTheOptionGroupAndSelectTheOptionReached) {
  RunningProgram creator(SEEDCRAFT_CREATOR_PROGRAM);
  ASSERT_NE(creator.window(), nullptr);
  ASSERT_EQ(creator.Focus(), creator.Control(kFileOption));

  PressKey(VK_RIGHT);
  EXPECT_TRUE(WaitFor([&] { return IsChecked(creator.Control(kFolderOption)); }));
  EXPECT_FALSE(IsChecked(creator.Control(kFileOption)));
  EXPECT_EQ(creator.Focus(), creator.Control(kFolderOption));
  // The group wraps at its end, as in a dialog.
  PressKey(VK_DOWN);
  EXPECT_TRUE(WaitFor([&] { return IsChecked(creator.Control(kFileOption)); }));
  PressKey(VK_LEFT);
  EXPECT_TRUE(WaitFor([&] { return IsChecked(creator.Control(kFolderOption)); }));
  EXPECT_EQ(creator.Focus(), creator.Control(kFolderOption));
  EXPECT_EQ(creator.CloseAndWait(), 0u);
}

// Answers the message box that "Создать" shows while neither path is set, from the keyboard.
void AnswerPathsMissing(const RunningProgram& creator) {
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = creator.OwnedWindow(creator.window())) != nullptr; }));
  EXPECT_EQ(BoxText(box), "Укажите путь к файлам.");
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == box; }));
  PressKey(VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }));
}

TEST_F(CreatorKeyboardTest, TheFocusComesBackAfterAMessageAndEnterPressesTheFocusedButton) {
  RunningProgram creator(SEEDCRAFT_CREATOR_PROGRAM);
  ASSERT_NE(creator.window(), nullptr);
  TabTo(creator, creator.Control(kCreate));
  ASSERT_EQ(creator.Focus(), creator.Control(kCreate));

  PressKey(VK_SPACE);
  AnswerPathsMissing(creator);
  EXPECT_TRUE(WaitFor([&] { return creator.Focus() == creator.Control(kCreate); }));
  PressKey(VK_RETURN);
  AnswerPathsMissing(creator);
  EXPECT_TRUE(WaitFor([&] { return creator.Focus() == creator.Control(kCreate); }));
  EXPECT_EQ(creator.CloseAndWait(), 0u);
}

using EditorKeyboardTest = ProgramTest;

TEST_F(EditorKeyboardTest, TheFocusComesBackAfterTheChooser) {
  RunningProgram editor(SEEDCRAFT_EDITOR_PROGRAM);
  ASSERT_NE(editor.window(), nullptr);
  ASSERT_EQ(editor.Focus(), editor.Control(kChooser));
  PressKey(VK_SPACE);
  HWND chooser = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (chooser = editor.OwnedWindow(editor.window())) != nullptr; }));
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == chooser; }));
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(chooser); }));
  EXPECT_TRUE(WaitFor([&] { return editor.Focus() == editor.Control(kChooser); }));
  EXPECT_EQ(editor.CloseAndWait(), 0u);
}

struct TrackersCase {
  const char* path;
  int trackers;
};

class TrackersBoxTest : public ProgramTest, public ::testing::WithParamInterface<TrackersCase> {};

// The box is typed into as in any program: neither Enter nor Escape is a dialog's key there, and
// nothing asks the user about the text that Escape would lose with the window.
TEST_P(TrackersBoxTest, EnterTypesALineBreakAndEscapeLeavesTheWindowOpen) {
  RunningProgram program(GetParam().path);
  ASSERT_NE(program.window(), nullptr);
  const HWND box = program.Control(GetParam().trackers);
  TabTo(program, box);
  ASSERT_EQ(program.Focus(), box);
  TypeText(L"a");
  PressKey(VK_RETURN);
  TypeText(L"b");
  WaitFor([&] { return RemoteText(box).find('b') != std::string::npos; });
  EXPECT_EQ(RemoteText(box), "a\r\nb");
  // An arrow first: an edit that was told it is a dialog's on any key closes its window on Escape.
  PressKey(VK_UP);
  PressKey(VK_ESCAPE);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(IsWindow(program.window())) << "the window closed on Escape";
  EXPECT_EQ(program.CloseAndWait(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, TrackersBoxTest,
                         ::testing::Values(TrackersCase{SEEDCRAFT_CREATOR_PROGRAM,
                                                        kCreatorTrackers},
                                           TrackersCase{SEEDCRAFT_EDITOR_PROGRAM, kTrackers}));

// A folder shared as \\localhost\<name> while it lives: under Wine a share is the folder of that
// name in the prefix's dosdevices\unc\<server>.
class WineShare {
 public:
  explicit WineShare(const std::wstring& name) {
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix == nullptr) return;
    folder_ =
        std::filesystem::path(ProgramPath(prefix)) / L"dosdevices" / L"unc" / L"localhost" / name;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) folder_.clear();
    unc_ = L"\\\\localhost\\" + name;
  }
  ~WineShare() {
    std::error_code error;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
  }
  WineShare(const WineShare&) = delete;
  WineShare& operator=(const WineShare&) = delete;

  bool ok() const { return !folder_.empty(); }
  const std::filesystem::path& folder() const { return folder_; }
  const std::wstring& unc() const { return unc_; }

 private:
  std::filesystem::path folder_;
  std::wstring unc_;
};

using EditorStartUpTest = ProgramTest;

TEST_F(EditorStartUpTest, OpensATorrentOnANetworkShareNamedOnTheCommandLine) {
  WineShare share(L"seedcraft-torrents");
  if (!share.ok()) GTEST_SKIP() << "no Wine prefix to share a folder from";
  // "hello" as a.txt in one piece.
  std::ofstream(share.folder() / L"x.torrent", std::ios::binary)
      << "d4:infod6:lengthi5e4:name5:a.txt12:piece lengthi65536e6:pieces20:"
         "\xaa\xf4\xc6\x1d\xdc\xc5\xe8\xa2\xda\xbe\xde\x0f\x3b\x48\x2c\xd9\xae\xa9\x43\x4d"
         "ee";
  const std::wstring torrent = share.unc() + L"\\x.torrent";
  RunningProgram editor(SEEDCRAFT_EDITOR_PROGRAM, L" \"" + torrent + L"\"");
  ASSERT_NE(editor.window(), nullptr);
  EXPECT_TRUE(WaitFor([&] {
    return RemoteText(editor.Control(kTorrentPath)) == platform::Utf8FromWide(torrent);
  })) << RemoteText(editor.Control(kTorrentPath));
  EXPECT_TRUE(WaitFor([&] { return RemoteText(editor.Control(kTotalSize)) == "5"; }));
  const HWND box = editor.OwnedWindow(editor.window());
  EXPECT_EQ(box, nullptr) << BoxText(box);
  if (box != nullptr) PostMessageW(box, WM_CLOSE, 0, 0);
  EXPECT_EQ(editor.CloseAndWait(), 0u);
}

using EditorExitTest = ProgramTest;

TEST_F(EditorExitTest, EndsWithCodeZeroAfterACopyFromTheTrackersBox) {
  RunningProgram editor(SEEDCRAFT_EDITOR_PROGRAM);
  ASSERT_NE(editor.window(), nullptr);
  // "..." has the focus; the trackers box is next.
  PressKey(VK_TAB);
  ASSERT_TRUE(WaitFor([&] { return editor.Focus() == editor.Control(kTrackers); }));
  const std::wstring tracker = L"http://tracker.example/announce";
  TypeText(tracker);
  ASSERT_TRUE(WaitFor(
      [&] { return RemoteText(editor.Control(kTrackers)) == platform::Utf8FromWide(tracker); }));
  EmptyTheClipboard();
  PressWithControl('A');
  PressWithControl('C');
  EXPECT_TRUE(WaitFor([&] { return ClipboardText() == tracker; }));
  ASSERT_EQ(editor.CloseAndWait(), 0u);
  // The copy outlives the program, as a copy from any Windows program does. (Asked while the
  // program still runs, the clipboard would wait for it to render its data.)
  EXPECT_EQ(ClipboardText(), tracker);
}

}  // namespace
}  // namespace seedcraft
