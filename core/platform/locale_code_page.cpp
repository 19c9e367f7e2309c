#include <cstring>

#include "core/platform/text_conversion.h"
#include "core/unicode_text.h"

namespace seedcraft::platform {
namespace {

struct LanguageCodePage {
  const char* language;  // a language code, or language_TERRITORY where the territory decides
  const char* codePage;
};

// Chinese is decided by its territory; every other language by its code alone.
constexpr LanguageCodePage kCodePages[] = {
    {"zh_cn", "CP936"}, {"zh_sg", "CP936"}, {"zh_tw", "CP950"}, {"zh_hk", "CP950"},
    {"ru", "CP1251"},   {"uk", "CP1251"},   {"be", "CP1251"},   {"bg", "CP1251"},
    {"sr", "CP1251"},   {"mk", "CP1251"},   {"pl", "CP1250"},   {"cs", "CP1250"},
    {"sk", "CP1250"},   {"hu", "CP1250"},   {"ro", "CP1250"},   {"hr", "CP1250"},
    {"sl", "CP1250"},   {"sq", "CP1250"},   {"el", "CP1253"},   {"tr", "CP1254"},
    {"az", "CP1254"},   {"he", "CP1255"},   {"ar", "CP1256"},   {"fa", "CP1256"},
    {"ur", "CP1256"},   {"et", "CP1257"},   {"lv", "CP1257"},   {"lt", "CP1257"},
    {"vi", "CP1258"},   {"th", "CP874"},    {"ja", "CP932"},    {"ko", "CP949"},
};

}  // namespace

std::string CodePageForLocale(std::string_view localeName) {
  // "ru_RU.UTF-8" -> language "ru", territory "ru".
  std::string setting = AsciiLowercase(localeName);
  setting = setting.substr(0, setting.find_first_of(".@"));
  const std::string language = setting.substr(0, setting.find('_'));
  for (const LanguageCodePage& entry : kCodePages) {
    const bool withTerritory = std::strchr(entry.language, '_') != nullptr;
    if (withTerritory ? setting == entry.language : language == entry.language) {
      return entry.codePage;
    }
  }
  return "CP1252";
}

}  // namespace seedcraft::platform
