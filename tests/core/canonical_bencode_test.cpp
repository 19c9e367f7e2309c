#include "core/canonical_bencode.h"

#include <gtest/gtest.h>

#include <string>

namespace seedcraft {
namespace {

TEST(CanonicalBencode, TakesOnlyTheStrictFormOfOneValue) {
  struct Case {
    std::string bytes;
    bool canonical;
  };
  const Case cases[] = {
      {"i0e", true},
      {"i-7e", true},
      {"i1234567890123456789e", true},
      {"0:", true},
      {"3:abc", true},
      {"le", true},
      {"de", true},
      {"d0:i1e1:a0:2:aai2e1:bl3:xyzdeee", true},
      {"d1:\x80i1e1:\xffi2ee", true},  // keys compare as unsigned bytes
      {"I5E", false},
      {"i05e", false},
      {"i-0e", false},
      {"i+5e", false},
      {"ie", false},
      {"i-e", false},
      {"i1-2e", false},
      {"03:abc", false},
      {"3:ab", false},
      {"L1:ae", false},
      {"D1:ai1ee", false},
      {"l1:a", false},
      {"d1:bi1e1:ai2ee", false},  // keys out of order
      {"d1:ai1e1:ai2ee", false},  // a key twice
      {"di1ei2ee", false},        // a key that is no string
      {"d1:ae", false},           // a key without a value
      {"i1ei2e", false},          // two values
      {"", false},
      {"x", false},
      {"99999999999999999999:a", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsCanonicalValue(c.bytes, 18), c.canonical) << c.bytes;
  }
}

TEST(CanonicalBencode, BoundsTheNestingAndReadsAPairAsKeyAndValue) {
  EXPECT_TRUE(IsCanonicalValue(std::string(3, 'l') + std::string(3, 'e'), 3));
  EXPECT_FALSE(IsCanonicalValue(std::string(4, 'l') + std::string(4, 'e'), 3));
  // Deep enough to overflow a stack that followed it.
  EXPECT_FALSE(IsCanonicalValue(std::string(1000000, 'l') + std::string(1000000, 'e'), 18));

  EXPECT_TRUE(IsCanonicalPair("8:url-listl3:abce", 18));
  EXPECT_TRUE(IsCanonicalPair("0:i1e", 18));
  EXPECT_FALSE(IsCanonicalPair("08:url-listle", 18));
  EXPECT_FALSE(IsCanonicalPair("i1ei2e", 18));
  EXPECT_FALSE(IsCanonicalPair("3:foo", 18));
  EXPECT_FALSE(IsCanonicalPair("3:fooi1ei2e", 18));
}

}  // namespace
}  // namespace seedcraft
