/*
 * Runs a table of argument lists through ReadEditorArguments and compares the usable flag and the
 * file it returns with each row: an empty list is usable without a file, and a lone path comes
 * back unchanged.
 */
#include "editor/editor_startup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace seedcraft {
namespace {

TEST(EditorStartup, NoArgumentOrOneFileStartsAnythingElseIsAUsageError) {
  struct Case {
    std::vector<std::string> arguments;
    bool usable;
    std::optional<std::string> file;
  };
  const Case cases[] = {
      {{}, true, std::nullopt},
      {{"/home/user/Загрузки/фильм.torrent"}, true, "/home/user/Загрузки/фильм.torrent"},
      {{"relative.torrent"}, true, "relative.torrent"},
      {{"a.torrent", "b.torrent"}, false, std::nullopt},
      {{"--help"}, false, std::nullopt},
      {{"-"}, false, std::nullopt},
      {{""}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    // front() on an empty vector is undefined, so the empty list gets a trace name of its own.
    SCOPED_TRACE(c.arguments.empty() ? "none" : c.arguments.front());
    const EditorStartup startup = ReadEditorArguments(c.arguments);
    EXPECT_EQ(startup.usable, c.usable);
    EXPECT_EQ(startup.file, c.file);
  }
}

}  // namespace
}  // namespace seedcraft
