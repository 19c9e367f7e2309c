// The path forms of Windows made absolute by the system's own rules: a network share and a path
// in the \\?\ form stay what they are, a drive-relative path takes that drive's current folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/platform/absolute_path.h"
#include "core/platform/wide_text.h"

namespace seedcraft {
namespace {

std::string CurrentFolder() {
  std::wstring folder(MAX_PATH, L'\0');
  folder.resize(GetCurrentDirectoryW(MAX_PATH, folder.data()));
  return platform::Utf8FromWide(folder);
}

// The current folder on the Windows folder's drive, and Z:'s own current folder (what the
// "=Z:" variable tells, as a command prompt leaves it) somewhere else; both put back afterwards.
class AbsolutePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = CurrentFolder();
    wchar_t windows[MAX_PATH];
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(windows));
    ASSERT_TRUE(SetEnvironmentVariableW(L"=Z:", L"Z:\\d\\e"));
  }
  void TearDown() override {
    SetCurrentDirectoryW(platform::WideFromUtf8(saved_).c_str());
    SetEnvironmentVariableW(L"=Z:", nullptr);
  }

 private:
  std::string saved_;
};

TEST_F(AbsolutePathTest, TakesEveryFormOfWindowsPathAsTheSystemDoes) {
  const std::string current = CurrentFolder();
  const std::string drive = current.substr(0, 2);
  const std::string parent = current.substr(0, current.rfind('\\'));
  struct Case {
    std::string given;
    std::string absolute;
  };
  const Case cases[] = {
      {"\\\\server\\share\\x.torrent", "\\\\server\\share\\x.torrent"},
      {"\\\\server\\share\\d\\..\\x.torrent", "\\\\server\\share\\x.torrent"},
      {"//server/share/x.torrent", "\\\\server\\share\\x.torrent"},
      {"\\\\?\\C:\\d\\x", "\\\\?\\C:\\d\\x"},
      {drive + "foo", current + "\\foo"},
      {"Z:..\\y", "Z:\\d\\y"},
      {"\\root", drive + "\\root"},
      {".", current},
      {"..", parent.size() == 2 ? parent + "\\" : parent},
      {"x.torrent", current + "\\x.torrent"},
      {"C:\\d\\", "C:\\d"},
      {"C:/d/./e/../x", "C:\\d\\x"},
      {"C:\\", "C:\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::AbsolutePath(c.given), c.absolute) << c.given;
  }
}

}  // namespace
}  // namespace seedcraft
