#pragma once

#include <string>
#include <string_view>

#include "core/torrent_info.h"
#include "core/unicode_text.h"

namespace seedcraft {

// The bytes of a .torrent string as UTF-8 text, decoded by `encoding` (a code other than Utf8 and
// Utf16 decodes as Ansi). The text ends before its first U+0000. Never fails: what cannot be
// decoded becomes U+FFFD (Utf8, Utf16) or the character of the byte's own number (Ansi).
std::string DecodeText(std::string_view bytes, TextEncoding encoding);
// The same with `ansiCodePage` in place of the system's ANSI code page.
std::string DecodeText(std::string_view bytes, TextEncoding encoding,
                       const std::string& ansiCodePage);

// UTF-8 with one U+FFFD for each maximal subpart of an ill-formed sequence.
std::string DecodeUtf8(std::string_view bytes);

// UTF-16 little-endian code units; an unpaired surrogate becomes U+FFFD, an odd last byte is
// ignored.
std::string DecodeUtf16Le(std::string_view bytes);

}  // namespace seedcraft
