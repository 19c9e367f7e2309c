/*
 * Turns the bytes of a text before its first zero into UTF-8. The shorter DecodeText looks up the
 * system's ANSI code page and hands over to the longer, which picks the decoder.
 */
#include "core/text_decoding.h"

#include "core/platform/text_conversion.h"

namespace seedcraft {
namespace {

std::string_view UpToFirstZero(std::string_view bytes) {
  const std::size_t zero = bytes.find('\0');
  return zero == std::string_view::npos ? bytes : bytes.substr(0, zero);
}

}  // namespace

std::string DecodeUtf8(std::string_view bytes) { return WellFormedUtf8(UpToFirstZero(bytes)); }

std::string DecodeUtf16Le(std::string_view bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) {
    // Without the unsigned casts a low byte from 0x80 up could sign-extend over the high one; 3D
    // D8 gives 0xD83D.
    const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[k]) |
                                            (static_cast<unsigned char>(bytes[k + 1]) << 8));
    // The end is a whole zero unit: a single zero byte is also half of U+0041, stored as 41 00.
    if (unit == 0) {
      break;
    }
    units += unit;
  }
  return Utf16ToUtf8(units);
}

std::string DecodeText(std::string_view bytes, TextEncoding encoding) {
  return DecodeText(bytes, encoding, platform::AnsiCodePage());
}

std::string DecodeText(std::string_view bytes, TextEncoding encoding,
                       const std::string& ansiCodePage) {
  switch (encoding) {
    case TextEncoding::Utf8:
      return DecodeUtf8(bytes);
    case TextEncoding::Utf16:
      return DecodeUtf16Le(bytes);
    default: {
      bytes = UpToFirstZero(bytes);
      // ASCII bytes are already UTF-8 and skip the code page conversion.
      if (IsAscii(bytes)) return std::string(bytes);
      return platform::AnsiToUtf8(bytes, ansiCodePage);
    }
  }
}

}  // namespace seedcraft
