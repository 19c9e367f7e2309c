#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/unicode_text.h"

// The one reading of bencode's tokens in the core, under the loader's lenient walk, the checks of
// the well-formed and the strict form and the edits of kept bytes. The forms differ only in the
// rules below, each written once in the tokenizer.
namespace seedcraft {

enum class BencodeForm : std::uint8_t {
  // The loader's reading of a .torrent file: type letters in either case; an integer of 1 to 17
  // digits and minus signs in any order, worth the digits after at most one leading minus up to
  // the first other sign; a length prefix of 1 to 17 digits, its string followed by at least one
  // byte; a list or dictionary opened at the nesting limit is not entered, its letter read alone;
  // the end of the bytes closes every open container, except right after one opened, and an "e"
  // outside every container is the end of the walk.
  Lenient,
  // The grammar that the decoders of the field share (libtorrent's among them): lowercase type
  // letters; an integer of an optional minus and any number of digits; a length prefix of 1 to 18
  // digits (more would declare more bytes than any file holds); leading zeros taken. Nesting past
  // the limit, a token that runs past the end and an "e" outside every container are faults.
  WellFormed,
  // The well-formed grammar without leading zeros or "-0": the form that reads the same
  // everywhere.
  Canonical,
};

struct BencodeToken {
  enum class Type : std::uint8_t { Integer, String, List, Dictionary, End };
  Type type = Type::End;
  // Whether a list or dictionary opened a level: in the lenient form one at the limit does not.
  bool entered = false;
  std::size_t start = 0;     // the index of its first byte
  std::size_t end = 0;       // the index after its last byte; a container's after its letter
  std::int64_t integer = 0;  // an integer's value (an overlong well-formed one wraps)
  std::string_view text;     // a string's bytes, without their length prefix
};

// Pulls the tokens of `bytes` one at a time, tracking the containers open, so that a reader
// needs no rule of its own for a token's form, the nesting limit or the end of the bytes.
class BencodeTokenizer {
 public:
  // `levels`: the containers that may be open at once.
  BencodeTokenizer(std::string_view bytes, BencodeForm form, int levels)
      : bytes_(bytes), form_(form), lenient_(form == BencodeForm::Lenient), levels_(levels) {}

  // Reads the token at the position. False where the form's rules find none there; the first
  // fault sticks.
  bool Next(BencodeToken& token);

  // Passes over the members of the container that `token`, the token last read, entered, so that
  // the value it began has been read whole; nothing to do for any other token.
  bool SkipMembers(const BencodeToken& token);

  std::size_t position() const { return next_; }
  bool AtEnd() const { return next_ == bytes_.size(); }
  // Whether the lenient form failed at the end of the bytes for want of a token: at the start, or
  // right after a container opened.
  bool EndedWhereATokenWasDue() const {
    return failed_ && lenient_ && tokenDue_ && next_ == bytes_.size();
  }

 private:
  // The lenient form's longest integer body and length prefix.
  static constexpr std::size_t kLenientDigits = 17;
  // Elsewhere the longest length prefix: more digits would declare more bytes than any file
  // holds.
  static constexpr std::size_t kLengthDigits = 18;

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  char Letter(char byte) const;
  bool Integer(BencodeToken& token);
  bool String(BencodeToken& token);
  bool Open(BencodeToken& token);
  bool Close();
  bool Fail();

  std::string_view bytes_;
  BencodeForm form_;
  bool lenient_;
  int levels_;
  int depth_ = 0;  // containers open
  std::size_t next_ = 0;
  // In the lenient form, whether the end of the bytes would cut a token short: at the start and
  // right after a container opened.
  bool tokenDue_ = true;
  bool failed_ = false;
};

// Inline: the loader reads a token every few bytes of a file of many files.
inline bool BencodeTokenizer::Next(BencodeToken& token) {
  if (failed_) return false;
  token.start = next_;
  token.entered = false;
  if (next_ == bytes_.size()) {
    if (!lenient_ || tokenDue_) return Fail();
    token.type = BencodeToken::Type::End;
    token.end = next_;
    if (depth_ > 0) --depth_;
    return true;
  }
  tokenDue_ = false;
  bool read = false;
  switch (Letter(bytes_[next_])) {
    case 'i':
      read = Integer(token);
      break;
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
      read = String(token);
      break;
    case 'l':
      token.type = BencodeToken::Type::List;
      read = Open(token);
      break;
    case 'd':
      token.type = BencodeToken::Type::Dictionary;
      read = Open(token);
      break;
    case 'e':
      token.type = BencodeToken::Type::End;
      read = Close();
      break;
    default:
      // The byte that starts no token counts as read, for the lenient walk's hash of an info
      // dictionary that it cuts short.
      ++next_;
      break;
  }
  if (!read) return Fail();
  token.end = next_;
  return true;
}

inline char BencodeTokenizer::Letter(char byte) const { return lenient_ ? AsciiLower(byte) : byte; }

inline bool BencodeTokenizer::Integer(BencodeToken& token) {
  const std::size_t body = next_ + 1;
  const std::size_t bodyEnd =
      lenient_ ? std::min(bytes_.size(), body + kLenientDigits) : bytes_.size();
  const bool negative = body < bytes_.size() && bytes_[body] == '-';
  const std::size_t digits = negative ? body + 1 : body;
  std::size_t after = digits;
  // The value: the digits after an optional minus, up to the first other sign.
  std::uint64_t value = 0;
  for (; after < bodyEnd && IsDigit(bytes_[after]); ++after) {
    value = value * 10 + static_cast<std::uint64_t>(bytes_[after] - '0');
  }
  if (lenient_) {
    while (after < bodyEnd && (IsDigit(bytes_[after]) || bytes_[after] == '-')) ++after;
    if (after == body) return false;
  } else {
    if (after == digits) return false;
    if (form_ == BencodeForm::Canonical && bytes_[digits] == '0' &&
        (after - digits > 1 || negative)) {
      return false;
    }
  }
  if (after == bytes_.size() || Letter(bytes_[after]) != 'e') return false;
  token.type = BencodeToken::Type::Integer;
  // Wrapping where the digits exceed 64 bits.
  token.integer = static_cast<std::int64_t>(negative ? 0 - value : value);
  next_ = after + 1;
  return true;
}

inline bool BencodeTokenizer::String(BencodeToken& token) {
  const std::size_t maxDigits = lenient_ ? kLenientDigits : kLengthDigits;
  const std::size_t digitsEnd = std::min(bytes_.size(), next_ + maxDigits);
  std::size_t colon = next_;
  std::size_t length = 0;
  for (; colon < digitsEnd && IsDigit(bytes_[colon]); ++colon) {
    length = length * 10 + static_cast<std::size_t>(bytes_[colon] - '0');
  }
  if (colon == bytes_.size() || bytes_[colon] != ':') return false;
  if (form_ == BencodeForm::Canonical && colon - next_ > 1 && bytes_[next_] == '0') return false;
  const std::size_t start = colon + 1;
  const std::size_t room = bytes_.size() - start;
  // The lenient reading wants a byte of the data after every string.
  if (length > room || (lenient_ && length == room)) return false;
  token.type = BencodeToken::Type::String;
  token.text = {bytes_.data() + start, length};
  next_ = start + length;
  return true;
}

inline bool BencodeTokenizer::Open(BencodeToken& token) {
  if (depth_ == levels_ && !lenient_) return false;
  ++next_;
  if (depth_ == levels_) return true;
  ++depth_;
  token.entered = true;
  tokenDue_ = true;
  return true;
}

inline bool BencodeTokenizer::Close() {
  if (depth_ > 0) {
    --depth_;
  } else if (!lenient_) {
    return false;
  }
  ++next_;
  return true;
}

inline bool BencodeTokenizer::Fail() {
  failed_ = true;
  return false;
}

}  // namespace seedcraft
