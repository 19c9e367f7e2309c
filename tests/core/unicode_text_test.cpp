#include "core/unicode_text.h"

#include <gtest/gtest.h>

#include <string>

namespace seedcraft {
namespace {

using namespace std::string_literals;

// Well-formed text goes to UTF-16 and back unchanged; ill-formed UTF-8 reads as the torrent
// decoder reads it (one U+FFFD a maximal subpart), so every user of the module sees one text.
TEST(UnicodeText, Utf8AndUtf16) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
    std::string back{};  // what comes back from the UTF-16, where it differs from `utf8`
  };
  const std::string r = "\xef\xbf\xbd";
  const Case cases[] = {
      {.utf8 = "", .utf16 = u""},
      {.utf8 = "plain", .utf16 = u"plain"},
      {.utf8 = "\xd0\x9f\xd1\x80\xd0\xb8", .utf16 = u"\u041f\u0440\u0438"},
      {.utf8 = "\xe2\x82\xac", .utf16 = u"\u20ac"},
      {.utf8 = "\xf0\x9f\x98\x80", .utf16 = u"\U0001F600"},
      {.utf8 = "\xef\xbf\xbd", .utf16 = u"\uFFFD"},
      {.utf8 = "a\xf1\x80\x80\xe1\x80\xc2"
               "b",
       .utf16 = u"a\uFFFD\uFFFD\uFFFDb",
       .back = "a" + r + r + r + "b"},
      {.utf8 = "\xed\xa0\x80", .utf16 = u"\uFFFD\uFFFD\uFFFD", .back = r + r + r},
      {.utf8 = "\xe2\x80", .utf16 = u"\uFFFD", .back = r},
      {.utf8 = "a\0b"s, .utf16 = u"a\0b"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.back.empty() ? c.utf8 : c.back);
    EXPECT_EQ(WellFormedUtf8(c.utf8), c.back.empty() ? c.utf8 : c.back);
    EXPECT_EQ(Utf16Length(c.utf8), c.utf16.size());
  }
  EXPECT_EQ(Utf16ToUtf8(u"\xD800x\xDC00"), r + "x" + r);  // unpaired surrogates
}

TEST(UnicodeText, WellFormedUtf8IsToldFromTheFaultsThatReadAsUFffd) {
  EXPECT_TRUE(IsWellFormedUtf8(""));
  EXPECT_TRUE(IsWellFormedUtf8("caf\xc3\xa9 \xef\xbf\xbd \xf0\x9f\x98\x80"));
  EXPECT_FALSE(IsWellFormedUtf8("caf\xe9"));
  EXPECT_FALSE(IsWellFormedUtf8("\xf0\x9f\x98"));  // cut short
  EXPECT_FALSE(IsWellFormedUtf8("\xc0\xaf"));      // overlong
  EXPECT_FALSE(IsWellFormedUtf8("\xed\xa0\x80"));  // a surrogate
}

TEST(UnicodeText, PrefixesNeverEndInsideASequence) {
  const std::string text = "a\xd0\x9f\xf0\x9f\x98\x80";  // 1 + 2 + 4 bytes
  const std::size_t expected[] = {0, 1, 1, 3, 3, 3, 3, 7, 7};
  for (std::size_t limit = 0; limit < std::size(expected); ++limit) {
    EXPECT_EQ(Utf8PrefixLength(text, limit), expected[limit]) << limit;
  }
}

TEST(UnicodeText, AsciiCaseFoldingLeavesEverythingElse) {
  EXPECT_EQ(AsciiLowercase("AnNoUnCe-\xd0\x9f\xc3\x89Z@[`{"), "announce-\xd0\x9f\xc3\x89z@[`{");
  EXPECT_TRUE(EqualsAsciiLowercase("UTF-8", "utf-8"));
  EXPECT_FALSE(EqualsAsciiLowercase("UTF-8x", "utf-8"));
  EXPECT_FALSE(EqualsAsciiLowercase("\xc3\x89", "\xc3\xa9"));
}

}  // namespace
}  // namespace seedcraft
