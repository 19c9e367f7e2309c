#include "core/bencode_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace seedcraft {
namespace {

// The tokens of `bytes` up to its end and one more, to show what the end is to the form: "i" and
// the value, "s:" and the text, "l", "d" ("L", "D" where not entered), "e", "." for an end that
// the end of the bytes makes, "!" for a fault.
std::string Tokens(std::string_view bytes, BencodeForm form, int levels) {
  BencodeTokenizer tokens(bytes, form, levels);
  std::string read;
  BencodeToken token;
  for (bool last = false; !last;) {
    last = tokens.AtEnd();
    const std::size_t start = tokens.position();
    if (!read.empty()) read += ' ';
    if (!tokens.Next(token)) return read + '!';
    EXPECT_EQ(token.start, start) << bytes;
    EXPECT_EQ(token.end, tokens.position()) << bytes;
    switch (token.type) {
      case BencodeToken::Type::Integer:
        read += 'i' + std::to_string(token.integer);
        break;
      case BencodeToken::Type::String:
        EXPECT_EQ(token.text.data() + token.text.size(), bytes.data() + token.end) << bytes;
        read += "s:" + std::string(token.text);
        break;
      case BencodeToken::Type::List:
        read += token.entered ? 'l' : 'L';
        break;
      case BencodeToken::Type::Dictionary:
        read += token.entered ? 'd' : 'D';
        break;
      case BencodeToken::Type::End:
        read += token.start == token.end ? '.' : 'e';
        break;
    }
  }
  return read;
}

TEST(BencodeTokenizer, ReadsEachFormByItsRules) {
  struct Case {
    std::string bytes;
    BencodeForm form;
    std::string tokens;
  };
  constexpr auto kLenient = BencodeForm::Lenient;
  constexpr auto kWellFormed = BencodeForm::WellFormed;
  constexpr auto kCanonical = BencodeForm::Canonical;
  const Case cases[] = {
      {"D3:KEYi-12Ee", kLenient, "d s:KEY i-12 e ."},
      {"i--5ei1-2ei-e", kLenient, "i0 i1 i0 ."},
      {"i12345678901234567e", kLenient, "i12345678901234567 ."},
      {"i123456789012345678e", kLenient, "!"},  // 18 characters
      {"00000000000000003:abcx", kLenient, "s:abc !"},
      {"000000000000000003:abcx", kLenient, "!"},  // 18 digits
      {"1:a", kLenient, "!"},                      // no byte after the string
      {"lll1:aee", kLenient, "l l L s:a e e ."},   // past the limit, the letter alone
      {"li5e", kLenient, "l i5 ."},                // the end closes what is open
      {"l", kLenient, "l !"},                      // but not right after a container opened
      {"", kLenient, "!"},
      {"eex", kLenient, "e e !"},
      {"i-0ei05e03:abc", kWellFormed, "i0 i5 s:abc !"},
      {"i99999999999999999999e", kWellFormed, "i7766279631452241919 !"},  // wraps
      {"000000000000000003:abc", kWellFormed, "s:abc !"},
      {"0000000000000000003:abc", kWellFormed, "!"},  // 19 digits
      {"3:abc", kWellFormed, "s:abc !"},              // may end the bytes
      {"3:ab", kWellFormed, "!"},
      {"I5E", kWellFormed, "!"},
      {"i-e", kWellFormed, "!"},
      {"i1-2e", kWellFormed, "!"},
      {"lll", kWellFormed, "l l !"},
      {"li5e", kWellFormed, "l i5 !"},
      {"e", kWellFormed, "!"},
      {"i0ei-7e0:10:0123456789", kCanonical, "i0 i-7 s: s:0123456789 !"},
      {"i-0e", kCanonical, "!"},
      {"i05e", kCanonical, "!"},
      {"03:abc", kCanonical, "!"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tokens(c.bytes, c.form, 2), c.tokens) << c.bytes;
  }
}

TEST(BencodeTokenizer, SkipsTheMembersOfAnEnteredContainer) {
  const std::string bytes = "d1:ali1ed1:xleeei2e";
  BencodeTokenizer tokens(bytes, BencodeForm::WellFormed, 4);
  BencodeToken token;
  ASSERT_TRUE(tokens.Next(token));
  ASSERT_TRUE(tokens.Next(token));
  ASSERT_TRUE(tokens.Next(token));  // the list
  ASSERT_TRUE(tokens.SkipMembers(token));
  ASSERT_TRUE(tokens.Next(token));
  EXPECT_EQ(token.integer, 2);
  // In the lenient form a container past the limit holds nothing, and the end of the bytes closes
  // the value stepped over.
  const std::string cut = "lli5e";
  BencodeTokenizer lenient(cut, BencodeForm::Lenient, 1);
  ASSERT_TRUE(lenient.Next(token));
  ASSERT_TRUE(lenient.SkipMembers(token));
  EXPECT_EQ(lenient.position(), cut.size());
  ASSERT_TRUE(lenient.Next(token));
  EXPECT_EQ(token.type, BencodeToken::Type::End);
}

// The lenient walk hashes an info dictionary up to where it stopped, that byte included.
TEST(BencodeTokenizer, AByteThatStartsNoTokenCountsAsRead) {
  BencodeTokenizer tokens("i5e\nx", BencodeForm::Lenient, 1);
  BencodeToken token;
  ASSERT_TRUE(tokens.Next(token));
  EXPECT_FALSE(tokens.Next(token));
  EXPECT_EQ(tokens.position(), 4u);
}

}  // namespace
}  // namespace seedcraft
