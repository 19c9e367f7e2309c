#include "core/canonical_bencode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace seedcraft {
namespace {

// Well formed: the grammar every decoder of the field shares, with leading zeros and keys in any
// order; canonical: the strict form besides.
TEST(CanonicalBencode, TakesTheStrictFormOrTheWellFormedGrammarOfOneValue) {
  struct Case {
    std::string bytes;
    bool canonical;
    bool wellFormed;
  };
  const Case cases[] = {
      {"i0e", true, true},
      {"i-7e", true, true},
      {"i1234567890123456789e", true, true},
      {"0:", true, true},
      {"3:abc", true, true},
      {"le", true, true},
      {"de", true, true},
      {"d0:i1e1:a0:2:aai2e1:bl3:xyzdeee", true, true},
      {"d1:\x80i1e1:\xffi2ee", true, true},  // keys compare as unsigned bytes
      {"I5E", false, false},
      {"i05e", false, true},
      {"i-0e", false, true},
      {"i-05e", false, true},
      {"i+5e", false, false},
      {"ie", false, false},
      {"i-e", false, false},
      {"i1-2e", false, false},
      {"03:abc", false, true},
      {"3:ab", false, false},
      {"L1:ae", false, false},
      {"D1:ai1ee", false, false},
      {"l1:a", false, false},
      {"d1:bi1e1:ai2ee", false, true},  // keys out of order
      {"d1:ai1e1:ai2ee", false, true},  // a key twice
      {"di1ei2ee", false, false},       // a key that is no string
      {"d1:ae", false, false},          // a key without a value
      {"i1ei2e", false, false},         // two values
      {"", false, false},
      {"x", false, false},
      {"99999999999999999999:a", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsCanonicalValue(c.bytes, 18), c.canonical) << c.bytes;
    EXPECT_EQ(IsWellFormedValue(c.bytes, 18), c.wellFormed) << c.bytes;
  }
}

TEST(CanonicalBencode, ListsThePairsOfAWellFormedDictionaryInTheirOrder) {
  std::vector<DictionaryPair> pairs;
  ASSERT_TRUE(ListDictionaryPairs("d1:bi1e1:al1:xe1:b003:abce", 3, pairs));
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].key, "b");
  EXPECT_EQ(pairs[0].value, "i1e");
  EXPECT_EQ(pairs[0].pair, "1:bi1e");
  EXPECT_EQ(pairs[1].pair, "1:al1:xe");
  EXPECT_EQ(pairs[2].value, "003:abc");
  EXPECT_FALSE(ListDictionaryPairs("l1:ae", 3, pairs));
  EXPECT_FALSE(ListDictionaryPairs("d1:ai1ee1:x", 3, pairs));
  EXPECT_FALSE(ListDictionaryPairs("d1:alleee", 2, pairs));
  EXPECT_TRUE(pairs.empty());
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
