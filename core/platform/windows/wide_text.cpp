#include "core/platform/windows/wide_text.h"

#include <windows.h>

#include "core/unicode_text.h"

namespace seedcraft::platform {
namespace {

// A folder path must leave room for an 8.3 file name within MAX_PATH, so folders reach the limit
// 12 characters earlier than files.
constexpr std::size_t kClassicPathLimit = MAX_PATH - 12;

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

}  // namespace

// wchar_t is a UTF-16 code unit on Windows.
std::wstring WideFromUtf8(std::string_view text) {
  const std::u16string wide = Utf8ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

std::string Utf8FromWide(std::wstring_view text) {
  return Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

std::wstring SystemPath(const std::string& path) {
  std::wstring wide = WideFromUtf8(path);
  if (wide.empty() || wide.starts_with(kLongPrefix) || wide.size() < kClassicPathLimit) {
    return wide;
  }
  // The \\?\ form is taken as it stands, so the path is made absolute and clean first.
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (written == 0 || written >= needed) return wide;
  full.resize(written);
  if (full.starts_with(L"\\\\")) {
    return std::wstring(kLongUncPrefix) + full.substr(2);
  }
  return std::wstring(kLongPrefix) + full;
}

}  // namespace seedcraft::platform
