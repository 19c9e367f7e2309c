#include <windows.h>
// After windows.h, whose types it uses.
#include <bcrypt.h>

#include <algorithm>
#include <limits>

#include "core/sha1.h"

namespace seedcraft {
namespace {

// Opening the provider is the costly step of CNG, so the process keeps one; a reusable one lets a
// finished digest start again without a new object.
class Sha1Provider {
 public:
  Sha1Provider() {
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&handle_, BCRYPT_SHA1_ALGORITHM, nullptr,
                                                    BCRYPT_HASH_REUSABLE_FLAG))) {
      handle_ = nullptr;
    }
  }
  ~Sha1Provider() {
    if (handle_ != nullptr) BCryptCloseAlgorithmProvider(handle_, 0);
  }
  Sha1Provider(const Sha1Provider&) = delete;
  Sha1Provider& operator=(const Sha1Provider&) = delete;

  BCRYPT_ALG_HANDLE handle() const { return handle_; }

 private:
  BCRYPT_ALG_HANDLE handle_ = nullptr;
};

BCRYPT_HASH_HANDLE NewHash() {
  static const Sha1Provider provider;
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (provider.handle() == nullptr ||
      !BCRYPT_SUCCESS(BCryptCreateHash(provider.handle(), &hash, nullptr, 0, nullptr, 0,
                                       BCRYPT_HASH_REUSABLE_FLAG))) {
    return nullptr;
  }
  return hash;
}

}  // namespace

Sha1Digest Sha1(const void* data, std::size_t size) {
  Sha1Hasher hasher;
  hasher.Update(data, size);
  return hasher.Finish();
}

void Sha1Hasher::ContextDeleter::operator()(void* context) const {
  BCryptDestroyHash(static_cast<BCRYPT_HASH_HANDLE>(context));
}

Sha1Hasher::Sha1Hasher() : context_(NewHash()) {}

Sha1Hasher::~Sha1Hasher() = default;

void Sha1Hasher::Update(const void* data, std::size_t size) {
  // CNG takes at most 4 GiB - 1 bytes a call.
  auto* bytes = static_cast<UCHAR*>(const_cast<void*>(data));
  while (size > 0) {
    const auto part =
        static_cast<ULONG>(std::min<std::size_t>(size, std::numeric_limits<ULONG>::max()));
    BCryptHashData(static_cast<BCRYPT_HASH_HANDLE>(context_.get()), bytes, part, 0);
    bytes += part;
    size -= part;
  }
}

Sha1Digest Sha1Hasher::Finish() {
  Sha1Digest digest{};
  BCryptFinishHash(static_cast<BCRYPT_HASH_HANDLE>(context_.get()), digest.data(),
                   static_cast<ULONG>(digest.size()), 0);
  return digest;
}

}  // namespace seedcraft
