/*
 * Checks bencode by recursive descent over the tokenizer and tells where a value ends. The
 * tokenizer rules on each token's form and on nesting; the reader adds the grammar between tokens:
 * keys are strings, each has a value, and in the strict form they rise. Each function below starts
 * a fresh reader, and those that want exactly one value also ask that no bytes are left.
 */
#include "core/canonical_bencode.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/bencode_tokenizer.h"

namespace seedcraft {
namespace {

using Type = BencodeToken::Type;

// Reads whole values from the tokens; strict, also the keys' order.
class ValueReader {
 public:
  ValueReader(std::string_view bytes, BencodeForm form, int levels)
      : bytes_(bytes), tokens_(bytes, form, levels), strict_(form == BencodeForm::Canonical) {}

  bool AtEnd() const { return tokens_.AtEnd(); }
  std::size_t Read() const { return tokens_.position(); }

  bool Value() {
    BencodeToken token;
    return tokens_.Next(token) && Rest(token);
  }

  // One token, of `type`: a pair's key, a dictionary's start.
  bool Token(Type type) {
    BencodeToken token;
    return tokens_.Next(token) && token.type == type;
  }

  // The members of a dictionary whose first token has been read.
  bool DictionaryMembers(std::vector<DictionaryPair>* pairs) {
    std::string_view previous;
    bool first = true;
    for (;;) {
      BencodeToken key;
      if (!tokens_.Next(key)) return false;
      if (key.type == Type::End) return true;
      // The flag lets an empty first key pass, which is not greater than the empty start of
      // previous. Equal keys fail the strict test too, so a repeated key is refused.
      if (key.type != Type::String || (strict_ && !first && !(previous < key.text))) return false;
      // In d1:ai1ee the key's token starts at 1 and the value at 4, giving the key a, the value
      // i1e and the pair 1:ai1e.
      const std::size_t valueStart = tokens_.position();
      if (!Value()) return false;
      if (pairs != nullptr) {
        pairs->push_back({.key = key.text,
                          .value = bytes_.substr(valueStart, Read() - valueStart),
                          .pair = bytes_.substr(key.start, Read() - key.start)});
      }
      previous = key.text;
      first = false;
    }
  }

 private:
  // The rest of the value that `token` begins.
  bool Rest(const BencodeToken& token) {
    switch (token.type) {
      case Type::Integer:
      case Type::String:
        return true;
      case Type::List:
        return ListMembers();
      case Type::Dictionary:
        return DictionaryMembers(nullptr);
      // An end where a value is due, as in d1:ae, leaves a key without one.
      case Type::End:
        return false;
    }
    return false;
  }

  bool ListMembers() {
    for (;;) {
      BencodeToken member;
      if (!tokens_.Next(member)) return false;
      if (member.type == Type::End) return true;
      // The recursion is bounded by the levels given, since the tokenizer refuses to open more.
      if (!Rest(member)) return false;
    }
  }

  std::string_view bytes_;
  BencodeTokenizer tokens_;
  const bool strict_;
};

}  // namespace

bool IsCanonicalValue(std::string_view bytes, int levels) {
  ValueReader reader(bytes, BencodeForm::Canonical, levels);
  return reader.Value() && reader.AtEnd();
}

bool IsCanonicalPair(std::string_view bytes, int levels) {
  ValueReader reader(bytes, BencodeForm::Canonical, levels);
  return reader.Token(Type::String) && reader.Value() && reader.AtEnd();
}

std::size_t WellFormedValueSize(std::string_view bytes, int levels) {
  ValueReader reader(bytes, BencodeForm::WellFormed, levels);
  // Bytes after the value are allowed. Zero cannot be a real size, as even the shortest values,
  // such as le, take two bytes.
  return reader.Value() ? reader.Read() : 0;
}

bool IsWellFormedValue(std::string_view bytes, int levels) {
  ValueReader reader(bytes, BencodeForm::WellFormed, levels);
  return reader.Value() && reader.AtEnd();
}

bool ListDictionaryPairs(std::string_view dictionary, int levels,
                         std::vector<DictionaryPair>& pairs) {
  pairs.clear();
  ValueReader reader(dictionary, BencodeForm::WellFormed, levels);
  // On false, pairs may still hold those read before the fault.
  return reader.Token(Type::Dictionary) && reader.DictionaryMembers(&pairs) && reader.AtEnd();
}

}  // namespace seedcraft
