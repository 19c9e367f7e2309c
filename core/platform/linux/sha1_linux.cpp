#include "core/sha1.h"

#include <openssl/evp.h>

#include <memory>

namespace seedcraft {
namespace {

struct DigestFree {
  void operator()(EVP_MD* digest) const { EVP_MD_free(digest); }
};

// The SHA-1 implementation fetched once for the process. EVP_sha1() names it only: each digest
// started with it looks it up again under the library's global lock, which hashing threads that
// finish a small piece every few microseconds contend for.
const EVP_MD* Sha1Algorithm() {
  static const std::unique_ptr<EVP_MD, DigestFree> fetched(EVP_MD_fetch(nullptr, "SHA1", nullptr));
  return fetched ? fetched.get() : EVP_sha1();
}

}  // namespace

Sha1Digest Sha1(const void* data, std::size_t size) {
  Sha1Digest digest{};
  unsigned int length = 0;
  EVP_Digest(data, size, digest.data(), &length, Sha1Algorithm(), nullptr);
  return digest;
}

void Sha1Hasher::ContextDeleter::operator()(void* context) const {
  EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context));
}

Sha1Hasher::Sha1Hasher() : context_(EVP_MD_CTX_new()) {
  if (context_ &&
      EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(context_.get()), Sha1Algorithm(), nullptr) != 1) {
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
  EVP_DigestInit_ex(context, Sha1Algorithm(), nullptr);
  return digest;
}

}  // namespace seedcraft
