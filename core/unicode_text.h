#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 and UTF-16 for the whole program. Texts inside are UTF-8; UTF-16 is for the system calls
// that want it and for counting what a window counts. Ill-formed UTF-8 always reads the same way:
// one U+FFFD for each maximal subpart of an ill-formed sequence (the Unicode Standard's
// recommended practice), and an unpaired surrogate of UTF-16 reads as U+FFFD.
namespace seedcraft {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

bool IsAscii(std::string_view text);

// The code point that starts at `position`, which moves past it (past the maximal subpart, for
// U+FFFD). `position` must be inside `text`.
char32_t NextCodePoint(std::string_view text, std::size_t& position);

// Appends `codePoint` (at most U+10FFFF, not a surrogate) as UTF-8.
void AppendUtf8(std::string& text, char32_t codePoint);

bool IsWellFormedUtf8(std::string_view text);

// `text` with every ill-formed part replaced by U+FFFD.
std::string WellFormedUtf8(std::string_view text);

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// The number of UTF-16 code units of `text`, as QString::size() and the Windows controls count.
std::size_t Utf16Length(std::string_view text);

// The length of the longest start of `text` of at most `limit` bytes that does not end inside a
// UTF-8 sequence.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t limit);

// ASCII-only case folding, the rule for keys and the "encoding" value.
inline char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string AsciiLowercase(std::string_view text);
// Whether `text` equals `lowercase` (already lowercase ASCII) when `text` is lowercased.
bool EqualsAsciiLowercase(std::string_view text, std::string_view lowercase);

}  // namespace seedcraft
