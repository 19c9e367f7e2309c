#include <windows.h>

#include <charconv>
#include <climits>

#include "core/platform/text_conversion.h"
#include "core/platform/wide_text.h"

namespace seedcraft::platform {
namespace {

UINT CodePageNumber(const std::string& codePage) {
  UINT number = 0;
  const std::string_view digits =
      std::string_view(codePage).substr(codePage.starts_with("CP") ? 2 : 0);
  std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return number;
}

// The UTF-16 of `bytes`, or nothing when the code page leaves any of them undefined.
bool Convert(UINT codePage, std::string_view bytes, std::wstring& wide) {
  const int size = static_cast<int>(bytes.size());
  const int length =
      MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (length <= 0) return false;
  const std::size_t start = wide.size();
  wide.resize(start + static_cast<std::size_t>(length));
  MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data() + start,
                      length);
  return true;
}

}  // namespace

const std::string& AnsiCodePage() {
  static const std::string codePage = "CP" + std::to_string(GetACP());
  return codePage;
}

std::string AnsiToUtf8(std::string_view bytes, const std::string& codePage) {
  const UINT number = CodePageNumber(codePage);
  std::wstring wide;
  wide.reserve(bytes.size());
  if (bytes.size() <= INT_MAX && Convert(number, bytes, wide)) {
    return Utf8FromWide(wide);
  }
  // Windows would put a default character in place of an undefined byte; here it stands for
  // itself, so the text is taken one character (one byte, or a lead byte with its trail) at a
  // time.
  for (std::size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    const bool pair = at + 1 < bytes.size() && IsDBCSLeadByteEx(number, byte);
    if (pair && Convert(number, bytes.substr(at, 2), wide)) {
      at += 2;
    } else {
      if (!Convert(number, bytes.substr(at, 1), wide)) wide.push_back(static_cast<wchar_t>(byte));
      ++at;
    }
  }
  return Utf8FromWide(wide);
}

}  // namespace seedcraft::platform
