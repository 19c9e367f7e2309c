#include "core/content_scanner.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/listing_order.h"
#include "core/platform/folder_listing.h"
#include "core/platform/path_separator.h"
#include "tests/support/temp_dir.h"

namespace seedcraft {
namespace {

namespace fs = std::filesystem;
using Listed = std::vector<std::pair<std::string, std::int64_t>>;

Listed Scan(const std::string& folder, std::uint8_t abort = 0) {
  std::vector<ScanEntry> entries;
  const AbortFlag abortFlag{abort};
  EXPECT_TRUE(ScanContent(folder, "", 0, entries, abortFlag));
  Listed listed;
  for (const ScanEntry& entry : entries) {
    listed.emplace_back(entry.relativePath, entry.size);
  }
  return listed;
}

TEST(ContentScanner, ListsDepthFirstAndPutsEachNewEntryInFront) {
  testing::TempDir dir;
  dir.WriteFile("c/a.txt", "1");
  dir.WriteFile("c/b/c.txt", "22");
  dir.WriteFile("c/b/d.txt", "333");
  dir.WriteFile("c/e.txt", "");
  dir.WriteFile("c/.git/x/y/name", "4444");
  dir.MakeFolder("c/empty/inner");
  const Listed expected = {{"e.txt", 0},
                           {testing::NativePath("b/d.txt"), 3},
                           {testing::NativePath("b/c.txt"), 2},
                           {"a.txt", 1},
                           {testing::NativePath(".git/x/y/name"), 4}};
  EXPECT_EQ(Scan(dir.Path("c")), expected);
  EXPECT_EQ(Scan(dir.Path("c") + platform::kPathSeparator), expected);
}

TEST(ContentScanner, EmptyFoldersMissingFoldersAndAnAbortYieldNothing) {
  testing::TempDir dir;
  dir.MakeFolder("empty/a/b");
  dir.WriteFile("full/file", "x");
  EXPECT_TRUE(Scan(dir.Path("empty")).empty());
  EXPECT_TRUE(Scan(dir.Path("missing")).empty());
  EXPECT_TRUE(Scan(dir.Path("full"), 1).empty());
}

TEST(ContentScanner, NewEntriesGoInFrontOfThoseAlreadyInTheList) {
  testing::TempDir dir;
  dir.WriteFile("c/a", "1");
  dir.WriteFile("c/b", "22");
  std::vector<ScanEntry> entries = {{"old", 7}};
  const AbortFlag abortFlag{0};
  ASSERT_TRUE(ScanContent(dir.Path("c"), "pre/", 1, entries, abortFlag));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].relativePath, "pre/b");
  EXPECT_EQ(entries[1].relativePath, "pre/a");
  EXPECT_EQ(entries[2].relativePath, "old");
}

// The order of names within one folder, which decides the file order and the info hash.
TEST(FolderListing, OrdersNamesAsNtfsDoes) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {.before = "a", .after = "B"},             // case does not count
      {.before = "B", .after = "c"},
      {.before = "a", .after = "_"},             // 'A' (0x41) before '_' (0x5F), unlike bytes
      {.before = "Z", .after = "_"},
      {.before = "ab", .after = "abc"},
      {.before = "A", .after = "a"},             // equal when upper-cased: bytes decide
      {.before = "\u0451", .after = "\u044f"},   // ё before я: Ё is U+0401, Я is U+042F
      {.before = "\u00e9", .after = "\u00ca"},   // é (É, U+00C9) before Ê (U+00CA)
      {.before = "\U0001F600", .after = "\uFF21"},  // a surrogate pair before U+FF21
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(ListsBefore(c.before, c.after)) << c.before << " < " << c.after;
    EXPECT_FALSE(ListsBefore(c.after, c.before)) << c.after << " > " << c.before;
  }
}

TEST(ContentScanner, ListsEachFolderInNtfsOrder) {
  testing::TempDir dir;
  for (const char* name : {"_x", "b", "A", "\u044f", "\u0451", "Z"}) {
    dir.WriteFile(std::string("c/") + name, "");
  }
  Listed expected = {{"\u044f", 0}, {"\u0451", 0}, {"_x", 0}, {"Z", 0}, {"b", 0}, {"A", 0}};
  // Windows keeps one of two names that differ only in case; elsewhere both are listed.
#ifndef _WIN32
  dir.WriteFile("c/a", "");
  expected.insert(expected.end() - 1, {"a", 0});
#endif
  // Found as A, a, b, Z, _x, ё, я; listed in reverse.
  EXPECT_EQ(Scan(dir.Path("c")), expected);
}

TEST(ContentScanner, ListsFilesDownTo99LevelsBelowTheContentFolder) {
  testing::TempDir dir;
  std::string relative = "c";
  std::string prefix;
  for (int level = 1; level <= 100; ++level) {
    relative += "/d";
    prefix += "d/";
    if (level >= 99) {
      dir.WriteFile(relative + "/at" + std::to_string(level), "x");
    }
  }
  const Listed expected = {{testing::NativePath(prefix.substr(0, 2 * 99) + "at99"), 1}};
  EXPECT_EQ(Scan(dir.Path("c")), expected);
}

TEST(ContentScanner, FollowsLinksToFoldersButNeverBackUpTheWalk) {
#ifdef _WIN32
  GTEST_SKIP() << testing::kNoLinksOnWindows;
#endif
  testing::TempDir dir;
  dir.WriteFile("c/f", "1");
  dir.WriteFile("c/sub/g", "22");
  dir.WriteFile("outside/h", "333");
  dir.WriteFile("target.bin", "4444");
  fs::create_directory_symlink(dir.Path("c"), dir.Path("c/self1"));
  fs::create_directory_symlink(".", dir.Path("c/self2"));
  fs::create_directory_symlink("..", dir.Path("c/sub/up"));
  fs::create_directory_symlink(dir.Path("outside"), dir.Path("c/sub/out"));
  fs::create_symlink(dir.Path("target.bin"), dir.Path("c/file-link"));
  fs::create_symlink(dir.Path("nowhere"), dir.Path("c/dangling"));
#ifndef _WIN32
  // Windows has no FIFO in its file system.
  ASSERT_EQ(::mkfifo(dir.Path("c/pipe").c_str(), 0600), 0);
#endif
  const Listed expected = {{testing::NativePath("sub/out/h"), 3},
                           {testing::NativePath("sub/g"), 2},
                           {"file-link", 4},
                           {"f", 1}};
  EXPECT_EQ(Scan(dir.Path("c")), expected);
}

}  // namespace
}  // namespace seedcraft
