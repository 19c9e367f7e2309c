#include "core/sha1.h"

#include <openssl/evp.h>

namespace seedcraft {

Sha1Digest Sha1(const void* data, std::size_t size) {
  Sha1Digest digest{};
  unsigned int length = 0;
  EVP_Digest(data, size, digest.data(), &length, EVP_sha1(), nullptr);
  return digest;
}

void Sha1Hasher::ContextDeleter::operator()(void* context) const {
  EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context));
}

Sha1Hasher::Sha1Hasher() : context_(EVP_MD_CTX_new()) {
  if (context_ && EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(context_.get()), EVP_sha1(),
                                    nullptr) != 1) {
    context_.reset();
  }
}

Sha1Hasher::~Sha1Hasher() = default;

void Sha1Hasher::Update(const void* data, std::size_t size) {
  EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_.get()), data, size);
}

Sha1Digest Sha1Hasher::Finish() {
  Sha1Digest digest{};
  unsigned int length = 0;
  auto* context = static_cast<EVP_MD_CTX*>(context_.get());
  EVP_DigestFinal_ex(context, digest.data(), &length);
  EVP_DigestInit_ex(context, EVP_sha1(), nullptr);
  return digest;
}

std::string ToHex(const std::uint8_t* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(size * 2, '0');
  for (std::size_t i = 0; i < size; ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 0x0f];
  }
  return text;
}

namespace {
int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}
}  // namespace

bool FromHex(const char* hex, std::uint8_t* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const int high = HexValue(hex[2 * i]);
    const int low = HexValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) {
      return false;
    }
    bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return true;
}

}  // namespace seedcraft
