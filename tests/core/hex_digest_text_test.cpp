#include "core/hex_digest_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>

namespace seedcraft {
namespace {

using namespace std::string_literals;

constexpr std::string_view kDigest = "aaf4c61ddcc5e8a2dabede0f3b482cd9aea9434d";

TEST(HexDigestText, KeepsWhatIsAssignedUpToFortyCharacters) {
  struct Case {
    std::string assigned;
    std::string_view kept;
  };
  const Case cases[] = {
      {.assigned = std::string(kDigest), .kept = kDigest},
      {.assigned = "", .kept = ""},
      {.assigned = "abc", .kept = "abc"},
      {.assigned = std::string(kDigest) + "00", .kept = kDigest},  // a longer text keeps 40
      {.assigned = "ab\0cd"s, .kept = "ab"},                       // a text ends at a zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assigned);
    HexDigestText text;
    text = c.assigned;
    EXPECT_EQ(text.view(), c.kept);
    EXPECT_EQ(text.size(), c.kept.size());
    EXPECT_EQ(text.empty(), c.kept.empty());
    EXPECT_EQ(text.str(), std::string(c.kept));
  }
}

TEST(HexDigestText, ComparesWithTextsAndWithItsOwnKind) {
  HexDigestText digest;
  digest = kDigest.data();  // from a const char*, as a test fixture writes it
  EXPECT_TRUE(digest == std::string(kDigest));
  EXPECT_TRUE(std::string(kDigest) == digest);
  EXPECT_TRUE(digest == kDigest.data());
  EXPECT_TRUE(digest != "aaf4");

  // A shorter text assigned over a longer one leaves nothing of the longer one behind.
  HexDigestText reused;
  reused = kDigest;
  reused = "abc";
  HexDigestText fresh;
  fresh = "abc";
  EXPECT_EQ(reused, fresh);
  EXPECT_NE(reused, digest);
  EXPECT_EQ(HexDigestText(), HexDigestText());
  EXPECT_TRUE(HexDigestText() == "");

  std::ostringstream out;
  out << digest;
  EXPECT_EQ(out.str(), kDigest);
}

TEST(HexDigestText, WritesEveryByteValueAsTwoLowercaseDigits) {
  // Thirteen digests cover the 256 byte values.
  for (int first = 0; first < 256; first += 20) {
    std::array<std::uint8_t, HexDigestText::kDigestSize> digest{};
    std::string expected;
    for (int k = 0; k < 20; ++k) {
      digest[k] = static_cast<std::uint8_t>((first + k) % 256);
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02x", digest[k]);
      expected += pair;
    }
    HexDigestText text;
    text.AssignDigest(digest);
    EXPECT_EQ(text, expected);
  }
}

}  // namespace
}  // namespace seedcraft
