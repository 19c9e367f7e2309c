#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace seedcraft {

using Sha1Digest = std::array<std::uint8_t, 20>;

// SHA-1 (FIPS 180-4) from the system's library: OpenSSL's EVP interface on Linux, which uses the
// CPU's SHA instructions, and CNG on Windows.
Sha1Digest Sha1(const void* data, std::size_t size);

// An incremental digest for data that arrives in parts. Reusable after Finish.
class Sha1Hasher {
 public:
  Sha1Hasher();
  ~Sha1Hasher();
  Sha1Hasher(const Sha1Hasher&) = delete;
  Sha1Hasher& operator=(const Sha1Hasher&) = delete;

  // False when the digest could not be started (no memory for the context).
  bool ok() const { return context_ != nullptr; }
  void Update(const void* data, std::size_t size);
  Sha1Digest Finish();

 private:
  struct ContextDeleter {
    void operator()(void* context) const;
  };
  std::unique_ptr<void, ContextDeleter> context_;
};

}  // namespace seedcraft
