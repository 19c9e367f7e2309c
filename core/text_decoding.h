#pragma once

#include <string>
#include <string_view>

#include "core/torrent_info.h"

namespace seedcraft {

// The bytes of a .torrent string as UTF-8 text, decoded by `encoding` (a code other than Utf8 and
// Utf16 decodes as Ansi). The text ends before its first U+0000. Never fails: what cannot be
// decoded becomes U+FFFD (Utf8, Utf16) or the character of the byte's own number (Ansi).
std::string DecodeText(std::string_view bytes, TextEncoding encoding);

// UTF-8 with one U+FFFD for each maximal subpart of an ill-formed sequence.
std::string DecodeUtf8(std::string_view bytes);

// UTF-16 little-endian code units; an unpaired surrogate becomes U+FFFD, an odd last byte is
// ignored.
std::string DecodeUtf16Le(std::string_view bytes);

// ASCII-only case folding, the rule for keys and the "encoding" value.
inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
// Whether `text` equals `lowercase` (already lowercase ASCII) when `text` is lowercased.
bool EqualsAsciiLowercase(std::string_view text, std::string_view lowercase);

}  // namespace seedcraft
