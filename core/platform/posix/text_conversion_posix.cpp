#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/platform/text_conversion.h"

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

const char* LocaleSetting() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

std::string LowercaseAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A converter kept open between calls on the same thread; reopened when the code page changes.
class Converter {
 public:
  Converter() = default;
  ~Converter() { Reset(); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  iconv_t For(const std::string& codePage) {
    if (codePage != codePage_) {
      Reset();
      handle_ = iconv_open("UTF-8", codePage.c_str());
      codePage_ = codePage;
    }
    if (handle_ != kNoHandle) iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    return handle_;
  }

  static inline const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);

 private:
  void Reset() {
    if (handle_ != kNoHandle) iconv_close(handle_);
    handle_ = kNoHandle;
    codePage_.clear();
  }

  iconv_t handle_ = kNoHandle;
  std::string codePage_;
};

}  // namespace

std::string AnsiCodePage() {
  // "ru_RU.UTF-8" -> language "ru", territory "ru".
  std::string setting = LowercaseAscii(LocaleSetting());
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

std::string AnsiToUtf8(std::string_view bytes, const std::string& codePage) {
  thread_local Converter converter;
  const iconv_t handle = converter.For(codePage);

  std::string text;
  // A byte of a single- or double-byte code page never takes more than three UTF-8 bytes.
  text.resize(bytes.size() * 3 + 4);
  char* out = text.data();
  std::size_t outLeft = text.size();
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();

  // The code pages that compose a letter with the accent after it (CP1255, CP1258) hold the last
  // letter back until they see what follows: it is pushed out before an undefined byte and at
  // the end, or it would be lost.
  auto flush = [&] {
    if (handle != Converter::kNoHandle) iconv(handle, nullptr, nullptr, &out, &outLeft);
  };
  while (inLeft > 0) {
    if (handle != Converter::kNoHandle &&
        iconv(handle, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) {
      break;
    }
    flush();
    // An undefined byte, or a lead byte without its trail: the byte stands for itself.
    const auto byte = static_cast<unsigned char>(*in);
    if (byte < 0x80) {
      *out++ = static_cast<char>(byte);
      --outLeft;
    } else {
      *out++ = static_cast<char>(0xC0 | (byte >> 6));
      *out++ = static_cast<char>(0x80 | (byte & 0x3F));
      outLeft -= 2;
    }
    ++in;
    --inLeft;
  }
  flush();
  text.resize(text.size() - outLeft);
  return text;
}

}  // namespace seedcraft::platform
