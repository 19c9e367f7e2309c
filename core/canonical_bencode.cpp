#include "core/canonical_bencode.h"

#include <cstddef>

namespace seedcraft {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Longest length prefix looked at: more digits would declare more bytes than any file holds.
constexpr std::size_t kMaxLengthDigits = 18;

// Strict: the canonical form. Otherwise the shared grammar, which takes leading zeros and keys in
// any order.
class Cursor {
 public:
  Cursor(std::string_view bytes, bool strict) : bytes_(bytes), strict_(strict) {}

  bool AtEnd() const { return next_ == bytes_.size(); }
  std::size_t Read() const { return next_; }

  bool String(std::string_view& text) {
    const std::size_t digitsStart = next_;
    std::size_t length = 0;
    while (next_ < bytes_.size() && IsDigit(bytes_[next_])) {
      if (next_ - digitsStart == kMaxLengthDigits) return false;
      length = length * 10 + static_cast<std::size_t>(bytes_[next_] - '0');
      ++next_;
    }
    const std::size_t digits = next_ - digitsStart;
    if (digits == 0 || (strict_ && digits > 1 && bytes_[digitsStart] == '0')) return false;
    if (next_ == bytes_.size() || bytes_[next_] != ':') return false;
    ++next_;
    if (length > bytes_.size() - next_) return false;
    text = bytes_.substr(next_, length);
    next_ += length;
    return true;
  }

  bool Value(int levels) {
    if (next_ == bytes_.size()) return false;
    const char type = bytes_[next_];
    if (type == 'i') return Integer();
    if (type == 'l' || type == 'd') {
      if (levels < 1) return false;
      ++next_;
      return type == 'l' ? ListMembers(levels - 1) : DictionaryMembers(levels - 1, nullptr);
    }
    std::string_view ignored;
    return String(ignored);
  }

  // The members of a dictionary whose "d" has been read; `levels` as for a member's value.
  bool DictionaryMembers(int levels, std::vector<DictionaryPair>* pairs) {
    std::string_view previous;
    bool first = true;
    while (next_ < bytes_.size() && bytes_[next_] != 'e') {
      const std::size_t start = next_;
      std::string_view key;
      if (!String(key)) return false;
      if (strict_ && !first && !(previous < key)) return false;
      const std::size_t valueStart = next_;
      if (!Value(levels)) return false;
      if (pairs != nullptr) {
        pairs->push_back({.key = key,
                          .value = bytes_.substr(valueStart, next_ - valueStart),
                          .pair = bytes_.substr(start, next_ - start)});
      }
      previous = key;
      first = false;
    }
    return Close();
  }

 private:
  bool Integer() {
    ++next_;
    const bool negative = next_ < bytes_.size() && bytes_[next_] == '-';
    if (negative) ++next_;
    const std::size_t digitsStart = next_;
    while (next_ < bytes_.size() && IsDigit(bytes_[next_])) ++next_;
    const std::size_t digits = next_ - digitsStart;
    if (digits == 0 || next_ == bytes_.size() || bytes_[next_] != 'e') return false;
    if (strict_ && bytes_[digitsStart] == '0' && (digits > 1 || negative)) return false;
    ++next_;
    return true;
  }

  bool ListMembers(int levels) {
    while (next_ < bytes_.size() && bytes_[next_] != 'e') {
      if (!Value(levels)) return false;
    }
    return Close();
  }

  bool Close() {
    if (next_ == bytes_.size()) return false;
    ++next_;
    return true;
  }

  std::string_view bytes_;
  const bool strict_;
  std::size_t next_ = 0;
};

}  // namespace

bool IsCanonicalValue(std::string_view bytes, int levels) {
  Cursor cursor(bytes, true);
  return cursor.Value(levels) && cursor.AtEnd();
}

bool IsCanonicalPair(std::string_view bytes, int levels) {
  Cursor cursor(bytes, true);
  std::string_view key;
  return cursor.String(key) && cursor.Value(levels) && cursor.AtEnd();
}

std::size_t WellFormedValueSize(std::string_view bytes, int levels) {
  Cursor cursor(bytes, false);
  return cursor.Value(levels) ? cursor.Read() : 0;
}

bool IsWellFormedValue(std::string_view bytes, int levels) {
  Cursor cursor(bytes, false);
  return cursor.Value(levels) && cursor.AtEnd();
}

bool ListDictionaryPairs(std::string_view dictionary, int levels,
                         std::vector<DictionaryPair>& pairs) {
  pairs.clear();
  if (dictionary.empty() || dictionary.front() != 'd' || levels < 1) return false;
  Cursor cursor(dictionary.substr(1), false);
  return cursor.DictionaryMembers(levels - 1, &pairs) && cursor.AtEnd();
}

}  // namespace seedcraft
