/*
 * Computes SHA-1 through OpenSSL's EVP interface, either in one call or piece by piece through a
 * hasher that keeps its context between messages.
 */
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
  // A context that cannot be set up for SHA-1 is freed here, leaving context_ null.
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
  // A finalised context takes no more data until it is initialised again; this lets the next
  // Update start a new message.
  EVP_DigestInit_ex(context, EVP_sha1(), nullptr);
  return digest;
}

}  // namespace seedcraft
