#pragma once

#include <string>
#include <string_view>

// Conversion from the system's ANSI code page: one implementation per operating system.
namespace seedcraft::platform {

// The name of the ANSI code page ("CP1251"), taken once for the whole run: on Windows the
// system's; elsewhere CodePageForLocale of LC_ALL, LC_CTYPE or LANG, the first of them that is
// set.
const std::string& AnsiCodePage();

// The code page Windows uses for the language of a locale name such as "ru_RU.UTF-8".
std::string CodePageForLocale(std::string_view localeName);

// `bytes` in `codePage` as UTF-8. A byte the code page leaves undefined becomes the character of
// the same number (U+0080 to U+00FF), as Windows converts it.
std::string AnsiToUtf8(std::string_view bytes, const std::string& codePage);

}  // namespace seedcraft::platform
