/*
 * Converts between bytes and hexadecimal text, writing through the shared pair table and reading
 * digit by digit.
 */
#include "core/hex_text.h"

namespace seedcraft {
namespace {

// Gives -1 for a character that is no digit, which no real digit value can equal.
int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

}  // namespace

std::string ToHex(const std::uint8_t* bytes, std::size_t size) {
  std::string text(size * 2, '0');
  for (std::size_t i = 0; i < size; ++i) {
    text[2 * i] = kHexPairs[bytes[i]][0];
    text[2 * i + 1] = kHexPairs[bytes[i]][1];
  }
  return text;
}

bool FromHex(const char* hex, std::uint8_t* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const int high = HexValue(hex[2 * i]);
    const int low = HexValue(hex[2 * i + 1]);
    // Bytes decoded before the bad pair stay written in the output.
    if (high < 0 || low < 0) {
      return false;
    }
    // The digits 4 and f give 4 * 16 + 15 = 79.
    bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return true;
}

}  // namespace seedcraft
