#include "core/text_decoding.h"

#include <cstdint>

#include "core/platform/text_conversion.h"

namespace seedcraft {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::string_view UpToFirstZero(std::string_view bytes) {
  const std::size_t zero = bytes.find('\0');
  return zero == std::string_view::npos ? bytes : bytes.substr(0, zero);
}

bool IsAscii(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Appends `codePoint` (at most U+10FFFF, not a surrogate) as UTF-8.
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

}  // namespace

std::string DecodeUtf8(std::string_view bytes) {
  bytes = UpToFirstZero(bytes);
  if (IsAscii(bytes)) return std::string(bytes);

  std::string text;
  text.reserve(bytes.size() + 8);
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      text += static_cast<char>(lead);
      ++i;
      continue;
    }
    // Continuation bytes needed and the range the first of them must fall in; the ranges rule
    // out overlong forms, surrogates and values above U+10FFFF.
    int needed = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      needed = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      needed = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      AppendUtf8(text, kReplacement);
      ++i;
      continue;
    }
    std::size_t next = i + 1;
    bool complete = true;
    for (int k = 0; k < needed; ++k, ++next) {
      if (next >= size) {
        complete = false;
        break;
      }
      const auto byte = static_cast<unsigned char>(bytes[next]);
      if (byte < low || byte > high) {
        complete = false;
        break;
      }
      low = 0x80;
      high = 0xBF;
    }
    if (complete) {
      text.append(bytes.substr(i, next - i));
    } else {
      // The maximal subpart read so far becomes one replacement; the byte that broke it starts
      // the next sequence.
      AppendUtf8(text, kReplacement);
    }
    i = next;
  }
  return text;
}

std::string DecodeUtf16Le(std::string_view bytes) {
  const std::size_t units = bytes.size() / 2;
  auto unitAt = [&](std::size_t k) {
    return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                 (static_cast<unsigned char>(bytes[2 * k + 1]) << 8));
  };
  std::string text;
  text.reserve(units * 3 / 2 + 4);
  for (std::size_t k = 0; k < units; ++k) {
    const char16_t unit = unitAt(k);
    if (unit == 0) break;
    if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < units) {
      const char16_t trail = unitAt(k + 1);
      if (trail >= 0xDC00 && trail <= 0xDFFF) {
        AppendUtf8(text, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{trail} - 0xDC00));
        ++k;
        continue;
      }
    }
    AppendUtf8(text, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : char32_t{unit});
  }
  return text;
}

std::string DecodeText(std::string_view bytes, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8:
      return DecodeUtf8(bytes);
    case TextEncoding::Utf16:
      return DecodeUtf16Le(bytes);
    default: {
      bytes = UpToFirstZero(bytes);
      if (IsAscii(bytes)) return std::string(bytes);
      return platform::AnsiToUtf8(bytes, platform::AnsiCodePage());
    }
  }
}

bool EqualsAsciiLowercase(std::string_view text, std::string_view lowercase) {
  if (text.size() != lowercase.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (AsciiLower(text[i]) != lowercase[i]) return false;
  }
  return true;
}

}  // namespace seedcraft
