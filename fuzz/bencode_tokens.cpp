/*
 * Runs one input through the tokenizer in its three forms and through the checks of whole values,
 * and aborts at the first property that does not hold. In each form the tokens are walked from the
 * first byte and compared with the bytes they span; in the canonical form a second, well-formed
 * tokenizer walks in step and must read the same. Then the whole-value checks are held against one
 * another on the same bytes.
 */
#include "fuzz/bencode_tokens.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/bencode_reader.h"
#include "core/bencode_tokenizer.h"
#include "core/canonical_bencode.h"
#include "fuzz/expect.h"

namespace seedcraft::fuzz {
namespace {

using Type = BencodeToken::Type;

// The levels of the checks of kept bytes.
constexpr int kLevels = 100;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A token's bytes are what it says they are; in the strict form they are exactly what a writer
// of its value would write.
void ExpectTokenStandsForItsBytes(std::string_view bytes, const BencodeToken& token,
                                  BencodeForm form) {
  const std::string_view own = bytes.substr(token.start, token.end - token.start);
  Expect(!own.empty(), "a token of no bytes before the end");
  std::string written;
  switch (token.type) {
    case Type::Integer:
      Expect(Lower(own.front()) == 'i' && Lower(own.back()) == 'e',
             "an integer out of its letters");
      written = "i" + std::to_string(token.integer) + "e";
      break;
    case Type::String: {
      // The text must be a view into the input, not a copy, since its end pointer is compared with
      // the token's. What stands before it is the prefix: "4:" in "4:spam".
      Expect(token.text.data() + token.text.size() == own.data() + own.size(),
             "a string's text does not end its token");
      const std::string_view prefix = own.substr(0, own.size() - token.text.size());
      Expect(prefix.size() >= 2 && prefix.back() == ':', "a string without its length prefix");
      // "12:" gives 1, then 1 * 10 + 2 = 12. "04:" passes here as 4; only the comparison with
      // `written` rejects its zero in the canonical form.
      std::size_t length = 0;
      for (char digit : prefix.substr(0, prefix.size() - 1)) {
        Expect(digit >= '0' && digit <= '9', "a length prefix that is not digits");
        length = length * 10 + static_cast<std::size_t>(digit - '0');
      }
      Expect(length == token.text.size(), "a string of another length than its prefix");
      written = std::to_string(token.text.size()) + ":" + std::string(token.text);
      break;
    }
    case Type::List:
    case Type::Dictionary:
      Expect(own.size() == 1 && Lower(own.front()) == (token.type == Type::List ? 'l' : 'd'),
             "a container opened by other bytes than its letter");
      written = own;
      break;
    case Type::End:
      Expect(own.size() == 1 && Lower(own.front()) == 'e', "an end of other bytes than its letter");
      written = own;
      break;
  }
  // Longer integers wrap.
  const bool fits = token.type != Type::Integer || own.size() <= 20;
  // Twenty bytes leave at most 18 characters between the letters of an integer, which stays below
  // 2^63. "i03e" would fail here, as its value is written "i3e".
  if (form == BencodeForm::Canonical && fits) {
    Expect(written == own, "a canonical token that a writer would write otherwise");
  }
}

// The tokens of one form follow one another from the first byte; the strict form reads each of
// them as the well-formed grammar does, or stops first.
void ExpectTokensFollowOneAnother(std::string_view bytes, BencodeForm form) {
  BencodeTokenizer tokens(bytes, form, form == BencodeForm::Lenient ? kMaxDepth : kLevels);
  // Advances only in the canonical form, once for each token, and so stays in step with `tokens`.
  BencodeTokenizer wellFormed(bytes, BencodeForm::WellFormed, kLevels);
  BencodeToken token;
  BencodeToken same;
  while (!tokens.AtEnd()) {
    const std::size_t start = tokens.position();
    if (!tokens.Next(token)) {
      // Refused input is no failure: the walk ends there, once a second call has refused too.
      Expect(!tokens.Next(token), "a fault that did not stick");
      return;
    }
    // Starting at the position before the call means that no byte is skipped between tokens.
    Expect(token.start == start && token.end == tokens.position() && token.end <= bytes.size(),
           "a token that does not follow the one before it");
    ExpectTokenStandsForItsBytes(bytes, token, form);
    if (form != BencodeForm::Canonical) continue;
    Expect(wellFormed.Next(same) && same.type == token.type && same.end == token.end &&
               same.integer == token.integer && same.text == token.text,
           "the strict form took a token that the well-formed grammar reads otherwise");
  }
}

void ExpectChecksAgree(std::string_view bytes) {
  const bool wellFormed = IsWellFormedValue(bytes, kLevels);
  Expect(!IsCanonicalValue(bytes, kLevels) || wellFormed, "canonical but not well formed");
  const std::size_t size = WellFormedValueSize(bytes, kLevels);
  // For "i1ei2e" a size of 3 out of 6 goes with `wellFormed` being false; the first 3 bytes alone
  // must then pass below.
  Expect(wellFormed == (size > 0 && size == bytes.size()),
         "the size of a well-formed value is not its own");
  Expect(size == 0 || IsWellFormedValue(bytes.substr(0, size), kLevels),
         "the well-formed value at the start is not well formed alone");
  std::vector<DictionaryPair> pairs;
  // A refusal ends the check, as there are no pairs to compare.
  if (!ListDictionaryPairs(bytes, kLevels, pairs)) return;
  Expect(wellFormed, "the pairs of a dictionary that is not well formed");
  std::string joined = "d";
  // "d1:ai1ee" must come back from its one pair, "1:ai1e"; a pair lost, repeated or moved would
  // change the bytes.
  for (const DictionaryPair& pair : pairs) joined.append(pair.pair);
  Expect(joined + "e" == bytes, "the pairs of a dictionary are not its bytes");
}

}  // namespace

void CheckBencodeTokens(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input, so that the address sanitizer sees any read past it.
  const auto copy = std::make_unique<char[]>(size);
  std::copy(data, data + size, copy.get());
  // Token texts point into `copy`, so it has to outlive the checks.
  const std::string_view bytes(copy.get(), size);
  for (BencodeForm form : {BencodeForm::Lenient, BencodeForm::WellFormed, BencodeForm::Canonical}) {
    ExpectTokensFollowOneAnother(bytes, form);
  }
  ExpectChecksAgree(bytes);
}

}  // namespace seedcraft::fuzz
