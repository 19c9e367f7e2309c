/*
 * Checks how ReadStartUpArguments sorts an argument list into no path, one content path or a usage
 * error, by running one table of cases through one loop.
 */
#include "creator/start_up_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace seedcraft {
namespace {

using Kind = StartUpArguments::Kind;

// A leading dash makes an argument an error unless `--` comes before it: `-x` alone is Invalid,
// while `--` followed by `-starts-with-dash` gives that name as the path.
TEST(ReadStartUpArguments, OnePathIsTakenAnythingElseIsAUsageError) {
  const struct {
    std::vector<std::string> arguments;
    Kind kind;
    // Empty for every kind but ContentPath, so a refused list must not leave a path behind.
    std::string contentPath;
  } cases[] = {
      {.arguments = {}, .kind = Kind::None, .contentPath = ""},
      {.arguments = {"/data/Фильмы"}, .kind = Kind::ContentPath, .contentPath = "/data/Фильмы"},
      {.arguments = {"relative/file.bin"}, .kind = Kind::ContentPath, .contentPath = "relative/file.bin"},
      {.arguments = {"--", "-starts-with-dash"}, .kind = Kind::ContentPath, .contentPath = "-starts-with-dash"},
      {.arguments = {"a", "b"}, .kind = Kind::Invalid, .contentPath = ""},
      {.arguments = {"--help"}, .kind = Kind::Invalid, .contentPath = ""},
      {.arguments = {"-x"}, .kind = Kind::Invalid, .contentPath = ""},
      {.arguments = {""}, .kind = Kind::Invalid, .contentPath = ""},
      {.arguments = {"--"}, .kind = Kind::Invalid, .contentPath = ""},
      {.arguments = {"--", ""}, .kind = Kind::Invalid, .contentPath = ""},
      {.arguments = {"--", "a", "b"}, .kind = Kind::Invalid, .contentPath = ""},
  };
  for (const auto& c : cases) {
    const StartUpArguments read = ReadStartUpArguments(c.arguments);
    EXPECT_EQ(read.kind, c.kind) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(read.contentPath, c.contentPath) << ::testing::PrintToString(c.arguments);
  }
}

}  // namespace
}  // namespace seedcraft
