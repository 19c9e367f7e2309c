#pragma once

#include <string>
#include <string_view>

// Texts inside the programs are UTF-8; the system calls of Windows take UTF-16. These convert at
// that boundary and nowhere else. Windows only: wchar_t is a UTF-16 code unit there.
namespace seedcraft::platform {

// Ill-formed input becomes U+FFFD in either direction.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace seedcraft::platform
