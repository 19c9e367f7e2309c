#include "core/bencode_tokenizer.h"

#include "core/unicode_text.h"

namespace seedcraft {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The lenient form's longest integer body and length prefix.
constexpr std::size_t kLenientDigits = 17;
// Elsewhere the longest length prefix: more digits would declare more bytes than any file holds.
constexpr std::size_t kLengthDigits = 18;

// An optional leading minus and the digits up to the first other sign, wrapping where they
// exceed 64 bits.
std::int64_t IntegerValue(std::string_view body) {
  const bool negative = !body.empty() && body.front() == '-';
  std::uint64_t value = 0;
  for (std::size_t i = negative ? 1 : 0; i < body.size() && IsDigit(body[i]); ++i) {
    value = value * 10 + static_cast<std::uint64_t>(body[i] - '0');
  }
  return static_cast<std::int64_t>(negative ? 0 - value : value);
}

}  // namespace

bool BencodeTokenizer::Next(BencodeToken& token) {
  if (failed_) return false;
  token.start = next_;
  token.entered = false;
  if (next_ == bytes_.size()) {
    if (form_ != BencodeForm::Lenient || tokenDue_) return Fail();
    token.type = BencodeToken::Type::End;
    token.end = next_;
    if (depth_ > 0) --depth_;
    return true;
  }
  tokenDue_ = false;
  const char letter = Letter(bytes_[next_]);
  bool read = true;
  if (letter == 'i') {
    read = Integer(token);
  } else if (IsDigit(letter)) {
    read = String(token);
  } else if (letter == 'l' || letter == 'd') {
    token.type = letter == 'l' ? BencodeToken::Type::List : BencodeToken::Type::Dictionary;
    if (depth_ == levels_ && form_ != BencodeForm::Lenient) return Fail();
    Open(token);
  } else if (letter == 'e') {
    token.type = BencodeToken::Type::End;
    read = Close();
  } else {
    read = false;
  }
  if (!read) return Fail();
  token.end = next_;
  return true;
}

bool BencodeTokenizer::SkipMembers(const BencodeToken& token) {
  if (!token.entered) return true;
  // Every token read moves on, fails, or closes a container (the lenient end of the bytes).
  const int outside = depth_ - 1;
  BencodeToken member;
  while (depth_ > outside) {
    if (!Next(member)) return false;
  }
  return true;
}

char BencodeTokenizer::Letter(char byte) const {
  return form_ == BencodeForm::Lenient ? AsciiLower(byte) : byte;
}

bool BencodeTokenizer::Integer(BencodeToken& token) {
  const std::size_t body = next_ + 1;
  std::size_t after = body;
  if (form_ == BencodeForm::Lenient) {
    while (after < bytes_.size() && (IsDigit(bytes_[after]) || bytes_[after] == '-')) {
      if (after - body == kLenientDigits) return false;
      ++after;
    }
    if (after == body) return false;
  } else {
    if (after < bytes_.size() && bytes_[after] == '-') ++after;
    const std::size_t digits = after;
    while (after < bytes_.size() && IsDigit(bytes_[after])) ++after;
    if (after == digits) return false;
    if (form_ == BencodeForm::Canonical && bytes_[digits] == '0' &&
        (after - digits > 1 || digits > body)) {
      return false;
    }
  }
  if (after == bytes_.size() || Letter(bytes_[after]) != 'e') return false;
  token.type = BencodeToken::Type::Integer;
  token.integer = IntegerValue(bytes_.substr(body, after - body));
  next_ = after + 1;
  return true;
}

bool BencodeTokenizer::String(BencodeToken& token) {
  const std::size_t maxDigits = form_ == BencodeForm::Lenient ? kLenientDigits : kLengthDigits;
  std::size_t colon = next_;
  std::size_t length = 0;
  while (colon < bytes_.size() && IsDigit(bytes_[colon])) {
    if (colon - next_ == maxDigits) return false;
    length = length * 10 + static_cast<std::size_t>(bytes_[colon] - '0');
    ++colon;
  }
  if (form_ == BencodeForm::Canonical && colon - next_ > 1 && bytes_[next_] == '0') return false;
  if (colon == bytes_.size() || bytes_[colon] != ':') return false;
  const std::size_t start = colon + 1;
  const std::size_t room = bytes_.size() - start;
  // The lenient reading wants a byte of the data after every string.
  if (length > room || (form_ == BencodeForm::Lenient && length == room)) return false;
  token.type = BencodeToken::Type::String;
  token.text = bytes_.substr(start, length);
  next_ = start + length;
  return true;
}

void BencodeTokenizer::Open(BencodeToken& token) {
  ++next_;
  if (depth_ == levels_) return;
  ++depth_;
  token.entered = true;
  tokenDue_ = true;
}

bool BencodeTokenizer::Close() {
  if (depth_ > 0) {
    --depth_;
  } else if (form_ != BencodeForm::Lenient) {
    return false;
  }
  ++next_;
  return true;
}

bool BencodeTokenizer::Fail() {
  failed_ = true;
  return false;
}

}  // namespace seedcraft
