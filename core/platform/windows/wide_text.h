#pragma once

#include <string>
#include <string_view>

// Texts inside the core are UTF-8; the system calls of Windows take UTF-16. These convert at
// that boundary and nowhere else.
namespace seedcraft::platform {

// Ill-formed input becomes U+FFFD in either direction.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// `path` for a file call: made absolute and, when it is longer than the classic 260-character
// limit allows, given the \\?\ form that lifts the limit. A path already in that form is kept.
std::wstring SystemPath(const std::string& path);

}  // namespace seedcraft::platform
