/*
 * Checks that a file's identity depends on the file itself and not on the path used to reach it,
 * with a hard link, a symbolic link and a second file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "core/platform/files.h"
#include "tests/support/temp_dir.h"

namespace seedcraft {
namespace {

using testing::TempDir;

TEST(FileIdentity, NamesTheFileWhateverPathLeadsToIt) {
  TempDir dir;
  const std::string a = dir.WriteFile("a", "a");
  const std::string b = dir.WriteFile("b", "b");
  ASSERT_EQ(::link(a.c_str(), dir.Path("hard").c_str()), 0);
  ASSERT_EQ(::symlink(a.c_str(), dir.Path("soft").c_str()), 0);
  platform::FileIdentity ofA, ofB, ofHard, ofSoft, ofMissing;
  ASSERT_TRUE(platform::QueryFileIdentity(a, ofA));
  ASSERT_TRUE(platform::QueryFileIdentity(b, ofB));
  ASSERT_TRUE(platform::QueryFileIdentity(dir.Path("hard"), ofHard));
  ASSERT_TRUE(platform::QueryFileIdentity(dir.Path("soft"), ofSoft));
  // The symbolic link must be followed: its own identity would differ from that of its target.
  EXPECT_EQ(ofHard, ofA);
  EXPECT_EQ(ofSoft, ofA);
  // Both files hold one byte, so size alone could not tell them apart.
  EXPECT_NE(ofB, ofA);
  EXPECT_FALSE(platform::QueryFileIdentity(dir.Path("missing"), ofMissing));
  EXPECT_FALSE(platform::QueryFileIdentity("", ofMissing));
}

}  // namespace
}  // namespace seedcraft
