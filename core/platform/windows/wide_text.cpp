#include "core/platform/wide_text.h"

#include "core/unicode_text.h"

namespace seedcraft::platform {

// wchar_t is a UTF-16 code unit on Windows.
std::wstring WideFromUtf8(std::string_view text) {
  const std::u16string wide = Utf8ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

std::string Utf8FromWide(std::wstring_view text) {
  return Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

}  // namespace seedcraft::platform
