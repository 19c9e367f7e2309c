#include "core/platform/path.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace seedcraft {
namespace {

// A path's name and folder are cut at the system's separators: on Windows at "\" and at "/",
// which it takes between a path's parts as well; elsewhere at "/" only, a "\" being part of a
// name there. The rules that name only the system's own separator cut at it alone.
TEST(Path, NameAndFolderAreCutAtTheSystemsSeparators) {
  struct Case {
    std::string_view path;
    std::string_view name;
    std::string folder;
    std::string_view nativeName;  // cut at the system's own separator alone
  };
#ifdef _WIN32
  const Case cases[] = {
      {"C:\\a\\b.torrent", "b.torrent", "C:\\a\\", "b.torrent"},
      {"C:/a/b.torrent", "b.torrent", "C:/a/", "C:/a/b.torrent"},
      {"C:\\a/b.torrent", "b.torrent", "C:\\a/", "a/b.torrent"},
      {"b.torrent", "b.torrent", ".", "b.torrent"},
      {"C:\\a\\", "", "C:\\a\\", ""},
      {"\\", "", "\\", ""},
  };
#else
  const Case cases[] = {
      {"/a/b.torrent", "b.torrent", "/a/", "b.torrent"},
      {"a\\b.torrent", "a\\b.torrent", ".", "a\\b.torrent"},
      {"/a\\c/b\\d", "b\\d", "/a\\c/", "b\\d"},
      {"b.torrent", "b.torrent", ".", "b.torrent"},
      {"/a/", "", "/a/", ""},
      {"/", "", "/", ""},
  };
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path));
    EXPECT_EQ(platform::NameOf(c.path), c.name);
    EXPECT_EQ(platform::FolderOf(c.path), c.folder);
    EXPECT_EQ(platform::NameOf(c.path, platform::kNativeSeparator), c.nativeName);
    EXPECT_EQ(std::string(c.path.substr(0, platform::NameStart(c.path))) + std::string(c.name),
              c.path);
  }
}

}  // namespace
}  // namespace seedcraft
