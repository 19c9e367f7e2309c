#include "creator/progress_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace seedcraft {
namespace {

TEST(ShortenStatusText, CutsLongPathsWithMoreThanTwoSeparators) {
  struct Case {
    std::string text;
    std::string shown;
  };
  std::string cyrillic39 = "/\u0430/\u0431/";  // 39 code units in 73 bytes
  for (int i = 0; i < 34; ++i) {
    cyrillic39 += "\u0436";
  }
  const Case cases[] = {
      {.text = "/home/user/Data/Level01/terrain_textures.pak",  // 44 units
       .shown = "/home/.../terrain_textures.pak"},
      {.text = "/games/setup/data/level01/terrain_tex.pak",  // 41 units
       .shown = "/games/.../terrain_tex.pak"},
      {.text = "/games/setup/data/level01/terrain_te.pak",  // 40 units: kept
       .shown = "/games/setup/data/level01/terrain_te.pak"},
      {.text = "/two-separators-only/in-this-long-text-of-fifty-units",
       .shown = "/two-separators-only/in-this-long-text-of-fifty-units"},
      {.text = cyrillic39 + "/", .shown = cyrillic39 + "/"},  // 40 units in 74 bytes
      {.text = cyrillic39 + "/x", .shown = "/\u0430/.../x"},
      // Two code units for a character beyond the BMP: 39 characters, 41 units.
      {.text = "/a/b/" + std::string(34, 'x') + "\U0001F600",
       .shown = "/a/.../" + std::string(34, 'x') + "\U0001F600"},
      // A backslash separates on Windows; elsewhere it is an ordinary character of a name.
      {.text = "C:\\Games\\Setup\\Data\\Level01\\terrain_textures.pak",
#ifdef _WIN32
       .shown = "C:\\Games\\...\\terrain_textures.pak"},
#else
       .shown = "C:\\Games\\Setup\\Data\\Level01\\terrain_textures.pak"},
#endif
      {.text = "\u0421\u0431\u043e\u0440 \u0438\u043d\u0444\u043e\u0440\u043c\u0430\u0446\u0438"
               "\u0438 \u043e \u0444\u0430\u0439\u043b\u0430\u0445.",
       .shown = "\u0421\u0431\u043e\u0440 \u0438\u043d\u0444\u043e\u0440\u043c\u0430\u0446\u0438"
                "\u0438 \u043e \u0444\u0430\u0439\u043b\u0430\u0445."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortenStatusText(testing::NativePath(c.text)), testing::NativePath(c.shown))
        << c.text;
  }
}

TEST(ProgressFilter, ShowsTextOnChangeAndTheBarOnEachNewWholePercent) {
  struct Step {
    std::string text;
    float percent;
    std::optional<std::string> statusText = std::nullopt;
    std::optional<int> bar = std::nullopt;
  };
  const std::string longPath = "/home/user/Data/Level01/terrain_textures.pak";
  const Step steps[] = {
      // A previous job left text and bar behind.
      {.text = "/old/file", .percent = 57.3f, .statusText = "/old/file", .bar = 57},
      // A new job starts with ("", 0): both are cleared.
      {.text = "", .percent = 0.0f, .statusText = "", .bar = 0},
      {.text = "", .percent = 0.0f},
      {.text = "", .percent = 0.5f},  // whole part 0: no change, though it would round to 0
      {.text = "", .percent = 9.4f, .bar = 9},
      {.text = longPath,
       .percent = 10.6f,
       .statusText = "/home/.../terrain_textures.pak",
       .bar = 11},
      {.text = longPath, .percent = 11.2f},
      {.text = longPath, .percent = 11.7f},
      {.text = longPath, .percent = 12.1f, .bar = 12},
      {.text = longPath, .percent = 12.5f},
      {.text = longPath, .percent = 13.5f, .bar = 14},  // a half goes to the even neighbour
      {.text = longPath, .percent = 14.2f},
      {.text = "/other", .percent = 14.9f, .statusText = "/other"},
      {.text = "/other", .percent = 16.5f, .bar = 16},
      // A partial last piece goes above 100; the bar stays within its range.
      {.text = "/other", .percent = 120.0f, .bar = 100},
      {.text = "", .percent = 100.0f, .statusText = "", .bar = 100},
      {.text = "", .percent = 6.7e9f, .bar = 100},
  };
  ProgressFilter filter;
  for (const Step& step : steps) {
    const ProgressFilter::Change change =
        filter.Update(testing::NativePath(step.text), step.percent);
    const std::optional<std::string> shown =
        step.statusText ? std::optional(testing::NativePath(*step.statusText)) : std::nullopt;
    EXPECT_EQ(change.statusText, shown) << step.text << " " << step.percent;
    EXPECT_EQ(change.barPosition, step.bar) << step.text << " " << step.percent;
  }
}

}  // namespace
}  // namespace seedcraft
