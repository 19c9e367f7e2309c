#include "core/text_decoding.h"

#include <gtest/gtest.h>

#include <string>

#include "core/platform/text_conversion.h"
#include "tests/support/environment.h"

namespace seedcraft {
namespace {

using namespace std::string_literals;

const std::string kReplacement = "\xef\xbf\xbd";

// "V" and "i" with a hook above in CP1258: iconv composes the letter and its accent into U+1EC9;
// Windows keeps the accent as U+0309 after the letter.
#ifdef _WIN32
const std::string kVietnameseHookAboveI = "Vi\xcc\x89";
#else
const std::string kVietnameseHookAboveI = "V\xe1\xbb\x89";
#endif

TEST(TextDecoding, Utf8ReplacesEachMaximalSubpart) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const std::string r = kReplacement;
  const Case cases[] = {
      {.bytes = "plain", .text = "plain"},
      {.bytes = "\xd0\x9f\xe2\x80\x94\xf0\x9f\x98\x80",
       .text = "\xd0\x9f\xe2\x80\x94\xf0\x9f\x98\x80"},
      // The Unicode Standard's example: 61 F1 80 80 E1 80 C2 62 80 63 80 BF 64.
      {.bytes = "a\xf1\x80\x80\xe1\x80\xc2"
                "b\x80"
                "c\x80\xbf"
                "d",
       .text = "a" + r + r + r + "b" + r + "c" + r + r + "d"},
      {.bytes = "\xc0\x80", .text = r + r},                  // overlong
      {.bytes = "\xed\xa0\x80", .text = r + r + r},          // surrogate
      {.bytes = "\xf4\x90\x80\x80", .text = r + r + r + r},  // above U+10FFFF
      {.bytes = "\xe2\x80", .text = r},                      // cut at the end
      {.bytes = "\xff"
                "a",
       .text = r + "a"},
      {.bytes = "ab\0cd"s, .text = "ab"},
      {.bytes = "\xe2\x80\0x"s, .text = r},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(DecodeText(c.bytes, TextEncoding::Utf8), c.text);
  }
}

TEST(TextDecoding, Utf16LittleEndian) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {.bytes = "a\0\x1f\x04"s, .text = "a\xd0\x9f"},
      {.bytes = "\x3d\xd8\x00\xde"s, .text = "\xf0\x9f\x98\x80"},  // a surrogate pair
      {.bytes = "\x3d\xd8"
                "a\0"s,
       .text = kReplacement + "a"},  // lone high surrogate
      {.bytes = "\x00\xde"
                "a\0"s,
       .text = kReplacement + "a"},                           // lone low surrogate
      {.bytes = "a\0\x3d\xd8"s, .text = "a" + kReplacement},  // high surrogate at the end
      {.bytes = "a\0b"s, .text = "a"},                        // odd last byte ignored
      {.bytes = "a\0\0\0b\0"s, .text = "a"},
      {.bytes = "\0a"s, .text = "\xe6\x84\x80"},  // U+6100, not a zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(DecodeText(c.bytes, TextEncoding::Utf16), c.text);
  }
}

TEST(TextDecoding, AnsiCodePageFollowsTheLanguage) {
  struct Case {
    const char* locale;
    const char* codePage;
  };
  const Case cases[] = {
      {.locale = "ru_RU.UTF-8", .codePage = "CP1251"},
      {.locale = "uk_UA", .codePage = "CP1251"},
      {.locale = "pl_PL.UTF-8", .codePage = "CP1250"},
      {.locale = "el_GR", .codePage = "CP1253"},
      {.locale = "tr_TR", .codePage = "CP1254"},
      {.locale = "he_IL", .codePage = "CP1255"},
      {.locale = "fa_IR", .codePage = "CP1256"},
      {.locale = "lt_LT", .codePage = "CP1257"},
      {.locale = "vi_VN", .codePage = "CP1258"},
      {.locale = "th_TH", .codePage = "CP874"},
      {.locale = "ja_JP.eucJP", .codePage = "CP932"},
      {.locale = "zh_CN.UTF-8", .codePage = "CP936"},
      {.locale = "zh_TW", .codePage = "CP950"},
      {.locale = "zh_HK.UTF-8", .codePage = "CP950"},
      {.locale = "ko_KR", .codePage = "CP949"},
      {.locale = "de_DE.UTF-8", .codePage = "CP1252"},
      {.locale = "C.UTF-8", .codePage = "CP1252"},
      {.locale = "sr_RS@latin", .codePage = "CP1251"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(platform::CodePageForLocale(c.locale), c.codePage);
  }
}

TEST(TextDecoding, AnsiUsesTheCodePageAndKeepsUndefinedBytes) {
  struct Case {
    const char* locale;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {.locale = "ru_RU.UTF-8",
       .bytes = "\xcf\xe0\xef\xea\xe0",
       .text = "\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0"},
      {.locale = "ru_RU.UTF-8", .bytes = "\x98", .text = "\xc2\x98"},  // undefined in CP1251
      {.locale = "en_US.UTF-8", .bytes = "\x80\x81z", .text = "\xe2\x82\xac\xc2\x81z"},
      {.locale = "ja_JP.UTF-8", .bytes = "\x93\xfa\x96\x7b", .text = "\xe6\x97\xa5\xe6\x9c\xac"},
      {.locale = "ja_JP.UTF-8", .bytes = "a\x93", .text = "a\xc2\x93"},  // lead byte at the end
      {.locale = "ru_RU.UTF-8", .bytes = "\xcf\0\xcf"s, .text = "\xd0\x9f"},
      // Code pages that compose a letter with a following accent keep the letter back until the
      // next byte: the last one, and the one before an undefined byte, must still come out.
      {.locale = "vi_VN", .bytes = "Vi\xd2t", .text = kVietnameseHookAboveI + "t"},
      {.locale = "vi_VN", .bytes = "\xe0\x81", .text = "\xc3\xa0\xc2\x81"},
      {.locale = "he_IL", .bytes = "\xf9\xec\xe5\xed", .text = "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::string codePage = platform::CodePageForLocale(c.locale);
    EXPECT_EQ(DecodeText(c.bytes, TextEncoding::Ansi, codePage), c.text);
    // Any code that names no encoding decodes as ANSI.
    EXPECT_EQ(DecodeText(c.bytes, static_cast<TextEncoding>(0), codePage), c.text);
  }
}

TEST(TextDecoding, TheAnsiCodePageIsTakenOnceForTheRun) {
  // A copy, not a reference to the one the module keeps: the later answer is compared with it.
  const std::string first = std::string(platform::AnsiCodePage());
  testing::ScopedEnvironment other("LC_ALL", first == "CP1251" ? "el_GR.UTF-8" : "ru_RU.UTF-8");
  EXPECT_EQ(platform::AnsiCodePage(), first);
  EXPECT_EQ(DecodeText("\xcf", TextEncoding::Ansi), DecodeText("\xcf", TextEncoding::Ansi, first));
}

}  // namespace
}  // namespace seedcraft
