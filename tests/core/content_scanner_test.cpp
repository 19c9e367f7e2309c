#include "core/content_scanner.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/listing_order.h"
#include "core/platform/folder_listing.h"
#include "core/platform/path.h"
#include "core/utf8_path.h"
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
      {.before = "a", .after = "B"},  // case does not count
      {.before = "B", .after = "c"},
      {.before = "a", .after = "_"},  // 'A' (0x41) before '_' (0x5F), unlike bytes
      {.before = "Z", .after = "_"},
      {.before = "ab", .after = "abc"},
      {.before = "A", .after = "a"},                // equal when upper-cased: bytes decide
      {.before = "\u0451", .after = "\u044f"},      // ё before я: Ё is U+0401, Я is U+042F
      {.before = "\u00e9", .after = "\u00ca"},      // é (É, U+00C9) before Ê (U+00CA)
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

TEST(ContentScanner, ListsAFolderReachedThroughSeveralLinksOnce) {
#ifdef _WIN32
  GTEST_SKIP() << testing::kNoLinksOnWindows;
#endif
  testing::TempDir dir;
  dir.WriteFile("c/real/x", "1");
  dir.WriteFile("shared/y", "22");
  fs::create_directory_symlink(dir.Path("c/real"), dir.Path("c/link-to-real"));
  fs::create_directory_symlink(dir.Path("shared"), dir.Path("c/a"));
  fs::create_directory_symlink(dir.Path("shared"), dir.Path("c/b"));
  fs::create_directory_symlink(dir.Path("shared"), dir.Path("c/real/again"));
  // Found as a/y, link-to-real/x; b, link-to-real/again and real add nothing.
  const Listed expected = {{"link-to-real/x", 1}, {"a/y", 2}};
  EXPECT_EQ(Scan(dir.Path("c")), expected);
}

// The walk one folder at a time, as plainly as it can be written: names in listing order, links
// followed, each folder (by where it really lies) entered the first time this order meets it.
void WalkOneByOne(const fs::path& folder, const std::string& prefix, int depth,
                  std::set<fs::path>& entered, Listed& found) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(Utf8FromPath(entry.path().filename()));
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return ListsBefore(a, b); });
  for (const std::string& name : names) {
    const fs::path path = folder / PathFromUtf8(name);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::is_regular_file(status)) {
      found.emplace_back(prefix + name, static_cast<std::int64_t>(fs::file_size(path)));
    } else if (fs::is_directory(status) && depth + 1 < kScanDepthLimit &&
               entered.insert(fs::canonical(path)).second) {
      WalkOneByOne(path, prefix + name + platform::kPathSeparator, depth + 1, entered, found);
    }
  }
}

// Folders are read on several threads at once; what the walk finds must not depend on which
// thread reads which folder first, whatever the tree: wide, nested, one large folder, deeper than
// the limit, and (where links can be made) folders reached twice, the first time at the deeper
// path, links into the part below the depth limit, and links back up.
TEST(ContentScanner, FindsInTheOrderOfTheWalkOneFolderAtATime) {
  testing::TempDir dir;
  std::mt19937 random(18);
  const char* const stems[] = {"a", "B", "_x", "Z", "\u0451", "\u044f", "data.bin", ".git"};
  std::vector<std::string> folders = {"c"};
  for (int i = 0; i < 300; ++i) {
    const std::string& parent = folders[random() % folders.size()];
    folders.push_back(parent + "/" + stems[random() % std::size(stems)] + std::to_string(i));
    dir.MakeFolder(folders.back());
  }
  for (int i = 0; i < 1500; ++i) {
    const std::string& parent = folders[random() % folders.size()];
    dir.WriteFile(parent + "/" + stems[random() % std::size(stems)] + "f" + std::to_string(i),
                  std::string(random() % 4, 'x'));
  }
  // Large enough for the sizes of one folder to be asked for on several threads; under Wine
  // making that many files takes half a minute, so there the folder stays small.
#ifdef _WIN32
  constexpr int kManyFiles = 500;
#else
  constexpr int kManyFiles = 10000;
#endif
  for (int i = 0; i < kManyFiles; ++i) {
    dir.WriteFile("c/many/" + std::string(stems[i % std::size(stems)]) + std::to_string(i),
                  std::string(i % 3, 'z'));
  }
  dir.MakeFolder("c/many/sub/inner");
  dir.WriteFile("c/many/sub/inner/last", "w");
  std::string deep = "c/deep";
  for (int level = 1; level <= 105; ++level) {
    deep += "/d";
    dir.WriteFile(deep + "/at" + std::to_string(level), std::string(level % 3, 'y'));
  }
#ifndef _WIN32
  std::mt19937 pick(7);
  for (int i = 0; i < 40; ++i) {
    const std::string& from = folders[pick() % folders.size()];
    const std::string& to = folders[pick() % folders.size()];
    fs::create_directory_symlink(dir.Path(to), dir.Path(from + "/link" + std::to_string(i)));
  }
  // Reached first here, at depth 1, and again at depth 97 through the real path below.
  std::string level97 = "c/deep";
  for (int level = 1; level <= 97; ++level) {
    level97 += "/d";
  }
  fs::create_directory_symlink(dir.Path(level97), dir.Path("c/-first"));
  fs::create_directory_symlink(dir.Path(level97), dir.Path("c/zz-again"));
  fs::create_directory_symlink(dir.Path("c"), dir.Path(level97 + "/d/back-to-top"));
  fs::create_directory_symlink("..", dir.Path("c/deep/up"));
#endif
  std::set<fs::path> entered = {fs::canonical(dir.path() / "c")};
  Listed expected;
  WalkOneByOne(dir.path() / "c", "", 0, entered, expected);
  std::reverse(expected.begin(), expected.end());
  ASSERT_GT(expected.size(), 1500u + kManyFiles);
  for (int run = 0; run < 3; ++run) {
    EXPECT_EQ(Scan(dir.Path("c")), expected) << "run " << run;
  }
}

// Folders are opened by their whole path on the reading threads; one longer than the system takes
// in one call is still listed, as the walk through the folders one by one reached it.
TEST(ContentScanner, ListsFilesBelowAPathLongerThanTheSystemTakesInOneCall) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows paths are taken in their long form, without a length limit to test";
#else
  testing::TempDir dir;
  dir.MakeFolder("c");
  const std::string name(250, 'n');
  // Made and removed relative to each folder: the paths are too long for the usual calls.
  std::vector<int> folders = {::open(dir.Path("c").c_str(), O_RDONLY | O_DIRECTORY)};
  std::string relative;
  for (int level = 0; level < 20; ++level) {
    ASSERT_EQ(::mkdirat(folders.back(), name.c_str(), 0700), 0);
    folders.push_back(::openat(folders.back(), name.c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_GE(folders.back(), 0);
    relative += name + "/";
  }
  const int file = ::openat(folders.back(), "deep", O_WRONLY | O_CREAT, 0600);
  ASSERT_EQ(::write(file, "xyz", 3), 3);
  ::close(file);
  ASSERT_GT(relative.size(), 4096u);
  const Listed expected = {{relative + "deep", 3}};
  EXPECT_EQ(Scan(dir.Path("c")), expected);
  ::unlinkat(folders.back(), "deep", 0);
  for (std::size_t level = folders.size() - 1; level > 0; --level) {
    ::close(folders[level]);
    ::unlinkat(folders[level - 1], name.c_str(), AT_REMOVEDIR);
  }
  ::close(folders[0]);
#endif
}

// A link to /proc leads back to / through every process's root, without end in breadth; /sys
// holds its own loops. Neither is entered, and neither is a content folder of its own.
TEST(ContentScanner, DoesNotEnterTheKernelsOwnFileSystems) {
#ifdef _WIN32
  GTEST_SKIP() << testing::kNoLinksOnWindows;
#endif
  const std::vector<std::string> kernelFolders = {"/proc", "/sys", "/proc/self/root/proc"};
  testing::TempDir dir;
  dir.WriteFile("c/f", "1");
  for (std::size_t i = 0; i < kernelFolders.size(); ++i) {
    fs::create_directory_symlink(kernelFolders[i], dir.Path("c/kernel" + std::to_string(i)));
  }
  // Without the rule the walk would run for hours; the flag ends it so that the test fails.
  AbortFlag abortFlag{0};
  std::promise<void> scanned;
  std::thread watchdog([&abortFlag, done = scanned.get_future()] {
    if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      abortFlag = 1;
    }
  });
  std::vector<ScanEntry> entries;
  EXPECT_TRUE(ScanContent(dir.Path("c"), "", 0, entries, abortFlag));
  scanned.set_value();
  watchdog.join();
  EXPECT_EQ(abortFlag.load(), 0);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].relativePath, "f");
  for (const std::string& folder : kernelFolders) {
    EXPECT_TRUE(Scan(folder).empty()) << folder;
  }
}

}  // namespace
}  // namespace seedcraft
