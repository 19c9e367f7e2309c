#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "core/hex_text.h"

namespace seedcraft {

// The text of one SHA-1 digest, 40 lowercase hexadecimal digits, held inside the object: the text
// of each of a million piece hashes is had without an allocation. Empty until assigned. Like every
// text of the record it ends at its first zero character; it holds at most 40 characters, so an
// assigned text keeps its first 40.
class HexDigestText {
 public:
  static constexpr std::size_t kCapacity = 40;
  static constexpr std::size_t kDigestSize = kCapacity / 2;

  HexDigestText() = default;

  HexDigestText& operator=(std::string_view text) {
    text = text.substr(0, std::min({text.find('\0'), text.size(), kCapacity}));
    // Unused places stay zero, so that equal texts are equal arrays.
    digits_.fill('\0');
    std::copy(text.begin(), text.end(), digits_.begin());
    return *this;
  }

  // Writes `digest` as two lowercase digits a byte, first byte first.
  void AssignDigest(const std::array<std::uint8_t, kDigestSize>& digest) {
    for (std::size_t k = 0; k < kDigestSize; ++k) {
      const std::array<char, 2>& pair = kHexPairs[digest[k]];
      digits_[2 * k] = pair[0];
      digits_[2 * k + 1] = pair[1];
    }
  }

  std::size_t size() const {
    return static_cast<std::size_t>(std::find(digits_.begin(), digits_.end(), '\0') -
                                    digits_.begin());
  }
  bool empty() const { return digits_[0] == '\0'; }
  std::string_view view() const { return {digits_.data(), size()}; }
  std::string str() const { return std::string(view()); }

  bool operator==(const HexDigestText&) const = default;
  bool operator==(std::string_view text) const { return view() == text; }

  friend std::ostream& operator<<(std::ostream& out, const HexDigestText& text) {
    return out << text.view();
  }

 private:
  std::array<char, kCapacity> digits_{};
};

}  // namespace seedcraft
