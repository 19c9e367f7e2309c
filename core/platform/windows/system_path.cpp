#include "core/platform/windows/system_path.h"

#include <climits>
#include <new>

namespace seedcraft::platform {
namespace {

// A folder path must leave room for an 8.3 file name within MAX_PATH, so folders reach the limit
// 12 characters earlier than files.
constexpr int kClassicPathLimit = MAX_PATH - 12;

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

std::wstring LongForm(const std::wstring& wide) {
  if (wide.starts_with(kLongPrefix)) {
    return wide;
  }
  // The \\?\ form is taken as it stands, so the path is made absolute and clean first.
  const std::wstring full = FullPathName(wide);
  if (full.empty()) return wide;
  if (full.starts_with(L"\\\\")) {
    return std::wstring(kLongUncPrefix) + full.substr(2);
  }
  return std::wstring(kLongPrefix) + full;
}

}  // namespace

std::wstring FullPathName(const std::wstring& path) {
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return {};
  std::wstring full(needed, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (written == 0 || written >= needed) return {};
  full.resize(written);
  return full;
}

std::wstring ExtendedLengthPath(std::string_view path) { return LongForm(WideFromUtf8(path)); }

SystemPath::SystemPath(std::string_view path) noexcept {
  if (path.size() > INT_MAX) {
    return;
  }
  const int size = static_cast<int>(path.size());
  const int length = size == 0 ? 0
                               : MultiByteToWideChar(CP_UTF8, 0, path.data(), size, short_.data(),
                                                     kClassicPathLimit - 1);
  if (length > 0 || size == 0) {
    short_[static_cast<std::size_t>(length)] = L'\0';
    ok_ = true;
    return;
  }
  try {
    long_ = LongForm(WideFromUtf8(path));
    ok_ = true;
  } catch (const std::bad_alloc&) {
    long_.clear();
  }
}

}  // namespace seedcraft::platform
