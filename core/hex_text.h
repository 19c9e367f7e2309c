#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Bytes as hexadecimal text and back, for every digest the program shows or reads.
namespace seedcraft {

// Two lowercase hexadecimal digits for each byte value: one lookup a byte is what keeps the
// conversion of a million digests cheap.
inline constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
  constexpr char kDigits[] = "0123456789abcdef";
  std::array<std::array<char, 2>, 256> pairs{};
  for (std::size_t byte = 0; byte < pairs.size(); ++byte) {
    pairs[byte] = {kDigits[byte >> 4], kDigits[byte & 0x0f]};
  }
  return pairs;
}();

// Two lowercase hexadecimal digits a byte, first byte first.
std::string ToHex(const std::uint8_t* bytes, std::size_t size);
template <std::size_t N>
std::string ToHex(const std::array<std::uint8_t, N>& bytes) {
  return ToHex(bytes.data(), N);
}

// Reads 2 * size hexadecimal digits (either case), high digit first. False on a non-hex digit.
bool FromHex(const char* hex, std::uint8_t* bytes, std::size_t size);

}  // namespace seedcraft
