// The two built programs started as a user starts them: each opens its one window with its
// caption and client size, and ends with code 0 when the window is closed.
#include <windows.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/platform/windows/wide_text.h"
#include "tests/creator/creator_layout_oracle.h"
#include "tests/editor/editor_layout_oracle.h"
#include "tests/support/win32_probe.h"

namespace seedcraft {
namespace {

// A path of the build tree as Windows takes it; under Wine a Linux path is on drive Z:.
std::wstring ProgramPath(const char* built) {
  std::string path = built;
  if (path.starts_with('/')) path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return platform::WideFromUtf8(path);
}

struct FoundWindow {
  DWORD processId;
  HWND window = nullptr;
};

BOOL CALLBACK FindProcessWindow(HWND window, LPARAM data) {
  auto& found = *reinterpret_cast<FoundWindow*>(data);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId == found.processId && IsWindowVisible(window) &&
      GetWindow(window, GW_OWNER) == nullptr) {
    found.window = window;
    return FALSE;
  }
  return TRUE;
}

struct ProgramCase {
  const char* path;
  std::string caption;
  int clientWidth;
  int clientHeight;
};

class ProgramWindowTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramWindowTest, OpensItsWindowAndEndsWithCodeZeroWhenClosed) {
  const ProgramCase& program = GetParam();
  std::wstring commandLine = L"\"" + ProgramPath(program.path) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &process));
  WaitForInputIdle(process.hProcess, 60000);
  FoundWindow found{process.dwProcessId};
  // The bound only keeps a broken build from hanging the run.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (found.window == nullptr && std::chrono::steady_clock::now() < giveUp) {
    EnumWindows(&FindProcessWindow, reinterpret_cast<LPARAM>(&found));
    if (found.window == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_NE(found.window, nullptr);
  EXPECT_EQ(testing::TextOf(found.window), program.caption);
  // At the screen's scale, when the run sets one: the program's own manifest makes it aware of it.
  const char* dpi = std::getenv("SEEDCRAFT_EXPECTED_DPI");
  const int scale = dpi != nullptr ? std::atoi(dpi) : 96;
  RECT client;
  GetClientRect(found.window, &client);
  EXPECT_NEAR(client.right, MulDiv(program.clientWidth, scale, 96), 1);
  EXPECT_NEAR(client.bottom, MulDiv(program.clientHeight, scale, 96), 1);

  PostMessageW(found.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  EXPECT_EQ(exitCode, 0u);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, ProgramWindowTest,
    ::testing::Values(ProgramCase{SEEDCRAFT_CREATOR_PROGRAM, testing::creator_oracle::kCaption,
                                  testing::creator_oracle::kClientWidth,
                                  testing::creator_oracle::kClientHeight},
                      ProgramCase{SEEDCRAFT_EDITOR_PROGRAM, testing::editor_oracle::kCaption,
                                  testing::editor_oracle::kClientWidth,
                                  testing::editor_oracle::kClientHeight}));

}  // namespace
}  // namespace seedcraft
