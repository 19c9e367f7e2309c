#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <string_view>

#include "core/platform/wide_text.h"

// The forms of a path that the file calls of Windows take.
namespace seedcraft::platform {

// `path` made absolute and clean by the system's own rules (GetFullPathNameW); empty when it
// cannot be. May throw std::bad_alloc.
std::wstring FullPathName(const std::wstring& path);

// `path` made absolute in the \\?\ form, which any number of names may be appended to without
// meeting the 260-character limit. May throw std::bad_alloc.
std::wstring ExtendedLengthPath(std::string_view path);

// A UTF-8 path as a file call takes it. A path of classic length is converted on the stack, so
// that a file can still be closed, removed or looked at when memory has run out; a longer one is
// made absolute and given the \\?\ form that lifts the 260-character limit.
class SystemPath {
 public:
  explicit SystemPath(std::string_view path) noexcept;
  SystemPath(const SystemPath&) = delete;
  SystemPath& operator=(const SystemPath&) = delete;

  // False when the path could not be converted (no memory for a long one).
  bool ok() const { return ok_; }
  const wchar_t* c_str() const { return long_.empty() ? short_.data() : long_.c_str(); }
  std::wstring str() const { return c_str(); }

 private:
  std::array<wchar_t, MAX_PATH> short_{};
  std::wstring long_;
  bool ok_ = false;
};

}  // namespace seedcraft::platform
