#pragma once

#include <cstdint>
#include <string_view>

#include "core/buffered_output.h"

namespace seedcraft {

// "i", the decimal value, "e".
void WriteBencodeInteger(BufferedOutput& out, std::int64_t value);

// The UTF-8 byte length in decimal, ":", the bytes. An empty text writes nothing at all.
void WriteBencodeString(BufferedOutput& out, std::string_view utf8);

}  // namespace seedcraft
