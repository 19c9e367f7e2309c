/*
 * Converts text between UTF-8, UTF-16 and code points, and repairs, checks, measures and cuts it
 * without throwing on ill-formed input. Whatever decodes UTF-8 here loops over NextCodePoint, so
 * checking, repair, conversion and counting agree on where a fault starts and ends. AppendUtf8 and
 * AppendUtf16 do the encoding. The functions share no state.
 */
#include "core/unicode_text.h"

#include <algorithm>

namespace seedcraft {
namespace {

bool IsSurrogate(char32_t value) { return value >= 0xD800 && value <= 0xDFFF; }

// Above U+FFFF the offset from 0x10000 is split into two 10-bit halves: U+1F600 gives 0xF600, so
// the units are D83D and DE00.
void AppendUtf16(std::u16string& text, char32_t codePoint) {
  if (codePoint >= 0x10000) {
    text += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
    text += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
  } else {
    text += static_cast<char16_t>(codePoint);
  }
}

}  // namespace

// The cast matters where char is signed: bytes from 0x80 up would be negative and pass the
// comparison. An empty text counts as ASCII.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Moves `position` by at least one byte on every path, which is what ends the callers' loops. For
// E2 82 41 it returns one U+FFFD and stops at 41, which is then read as a letter.
char32_t NextCodePoint(std::string_view text, std::size_t& position) {
  const auto lead = static_cast<unsigned char>(text[position]);
  if (lead < 0x80) {
    ++position;
    return lead;
  }
  // Continuation bytes needed and the range the first of them must fall in; the ranges rule out
  // overlong forms, surrogates and values above U+10FFFF.
  int needed = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2, value = lead & 0x0F;
    low = lead == 0xE0 ? 0xA0 : low;
    high = lead == 0xED ? 0x9F : high;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3, value = lead & 0x07;
    low = lead == 0xF0 ? 0x90 : low;
    high = lead == 0xF4 ? 0x8F : high;
  } else {
    // A stray continuation byte, or a lead that starts no valid sequence (C0, C1, F5 to FF), is a
    // fault of one byte.
    ++position;
    return kReplacementCharacter;
  }
  ++position;
  for (int k = 0; k < needed; ++k) {
    if (position >= text.size()) {
      return kReplacementCharacter;
    }
    const auto byte = static_cast<unsigned char>(text[position]);
    // The byte that breaks the sequence starts the next one.
    if (byte < low || byte > high) {
      return kReplacementCharacter;
    }
    value = value << 6 | (byte & 0x3F);
    ++position;
    // Only the first continuation byte has a narrowed range; later ones may be anything from 80 to
    // BF.
    low = 0x80;
    high = 0xBF;
  }
  return value;
}

void AppendUtf8(std::string& text, char32_t codePoint) {
  if (codePoint < 0x80) {
    text += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    text += static_cast<char>(0xC0 | (codePoint >> 6));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    text += static_cast<char>(0xE0 | (codePoint >> 12));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (codePoint >> 18));
    text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

bool IsWellFormedUtf8(std::string_view text) {
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t start = position;
    // A U+FFFD that stands in the text takes three bytes; one that replaces a fault fewer.
    if (NextCodePoint(text, position) == kReplacementCharacter &&
        text.substr(start, position - start) != "\xEF\xBF\xBD") {
      // A cut four-byte sequence such as F0 9F 98 also takes three bytes, so the bytes are
      // compared, not just their number.
      return false;
    }
  }
  return true;
}

std::string WellFormedUtf8(std::string_view text) {
  if (IsAscii(text)) {
    return std::string(text);
  }
  std::string repaired;
  repaired.reserve(text.size() + 8);
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t start = position;
    if (NextCodePoint(text, position) == kReplacementCharacter) {
      // A U+FFFD already in the text comes this way too and keeps its bytes.
      AppendUtf8(repaired, kReplacementCharacter);
    } else {
      repaired.append(text, start, position - start);
    }
  }
  return repaired;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string wide;
  // Enough for any input: one to three bytes, or a fault, make one unit, and four bytes make two.
  wide.reserve(text.size());
  for (std::size_t position = 0; position < text.size();) {
    AppendUtf16(wide, NextCodePoint(text, position));
  }
  return wide;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string narrow;
  // An estimate only: a unit can need three bytes, and the string then grows.
  narrow.reserve(text.size() * 3 / 2 + 4);
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char16_t unit = text[k];
    if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < text.size() && text[k + 1] >= 0xDC00 &&
        text[k + 1] <= 0xDFFF) {
      AppendUtf8(narrow,
                 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[k + 1]} - 0xDC00));
      // The low surrogate has been used up by the pair.
      ++k;
    } else {
      AppendUtf8(narrow, IsSurrogate(unit) ? kReplacementCharacter : char32_t{unit});
    }
  }
  return narrow;
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t position = 0; position < text.size();) {
    units += NextCodePoint(text, position) >= 0x10000 ? 2 : 1;
  }
  return units;
}

// Steps back from `limit` over continuation bytes to a sequence start: for 61 C3 A9 and a limit of
// 2 the result is 1. A text with nothing but continuation bytes up to the limit gives 0.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t limit) {
  if (limit >= text.size()) {
    return text.size();
  }
  std::size_t length = limit;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
    --length;
  }
  return length;
}

std::string AsciiLowercase(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    c = AsciiLower(c);
  }
  return lowered;
}

// Only `text` is folded, so an uppercase letter in `lowercase` never matches.
bool EqualsAsciiLowercase(std::string_view text, std::string_view lowercase) {
  if (text.size() != lowercase.size()) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (AsciiLower(text[i]) != lowercase[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace seedcraft
