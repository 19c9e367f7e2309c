#include <iconv.h>

#include <algorithm>
#include <cstdlib>

#include "core/platform/text_conversion.h"
#include "core/unicode_text.h"

namespace seedcraft::platform {
namespace {

const char* LocaleSetting() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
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

const std::string& AnsiCodePage() {
  static const std::string codePage = CodePageForLocale(LocaleSetting());
  return codePage;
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
    std::string standIn;
    AppendUtf8(standIn, static_cast<unsigned char>(*in));
    out = std::copy(standIn.begin(), standIn.end(), out);
    outLeft -= standIn.size();
    ++in;
    --inLeft;
  }
  flush();
  text.resize(text.size() - outLeft);
  return text;
}

}  // namespace seedcraft::platform
