#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/buffered_output.h"

namespace seedcraft {

// "i", the decimal value, "e".
void WriteBencodeInteger(BufferedOutput& out, std::int64_t value);

// The UTF-8 byte length in decimal, ":", the bytes. An empty text writes nothing at all.
void WriteBencodeString(BufferedOutput& out, std::string_view utf8);

// A key with a text value, both left out when the value is empty: how every optional field of a
// .torrent file is written.
void WriteOptionalText(BufferedOutput& out, std::string_view key, std::string_view value);

// The decimal length and ":" of a string whose `length` bytes the caller writes next, for a
// value assembled from parts (the digests of "pieces").
void WriteBencodeStringLength(BufferedOutput& out, std::size_t length);

}  // namespace seedcraft
