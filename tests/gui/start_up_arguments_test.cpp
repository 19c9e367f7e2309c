/*
 * Runs a table of argument lists through ReadStartUpArguments and compares both the kind and the
 * path it answers. The lists hold no program name, so an empty one means a start without a file.
 */
#include "gui/start_up_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace seedcraft {
namespace {

using Kind = StartUpArguments::Kind;

// A leading dash makes an argument an option, and none is accepted; "--" ends the options, so
// {"--", "-starts-with-dash"} yields that path. Exactly one non-empty path must remain.
TEST(ReadStartUpArguments, OnePathIsTakenAnythingElseIsAUsageError) {
  const struct {
    std::vector<std::string> arguments;
    Kind kind;
    std::string path;
  } cases[] = {
      {.arguments = {}, .kind = Kind::None, .path = ""},
      {.arguments = {"/data/Фильмы"}, .kind = Kind::Path, .path = "/data/Фильмы"},
      {.arguments = {"relative/file.bin"}, .kind = Kind::Path, .path = "relative/file.bin"},
      {.arguments = {"--", "-starts-with-dash"}, .kind = Kind::Path, .path = "-starts-with-dash"},
      {.arguments = {"a", "b"}, .kind = Kind::Invalid, .path = ""},
      {.arguments = {"--help"}, .kind = Kind::Invalid, .path = ""},
      {.arguments = {"-x"}, .kind = Kind::Invalid, .path = ""},
      {.arguments = {""}, .kind = Kind::Invalid, .path = ""},
      {.arguments = {"--"}, .kind = Kind::Invalid, .path = ""},
      {.arguments = {"--", ""}, .kind = Kind::Invalid, .path = ""},
      {.arguments = {"--", "a", "b"}, .kind = Kind::Invalid, .path = ""},
  };
  for (const auto& c : cases) {
    const StartUpArguments read = ReadStartUpArguments(c.arguments);
    EXPECT_EQ(read.kind, c.kind) << ::testing::PrintToString(c.arguments);
    // The path has to stay empty for None and Invalid too.
    EXPECT_EQ(read.path, c.path) << ::testing::PrintToString(c.arguments);
  }
}

}  // namespace
}  // namespace seedcraft
