#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <thread>

#include "core/sha1.h"

namespace seedcraft {

// The SHA-1 digest of an info dictionary, which a walk opens and later closes. Nearly all of a
// large one is its "pieces" string: once the walk has found where that ends, the bytes up to
// there are hashed on a thread of their own while the walk goes on to copy the hashes.
class InfoDigest {
 public:
  explicit InfoDigest(const std::uint8_t* start) : start_(start) {}

  // The bytes from the start up to `end` are the dictionary's, unless the walk fails before it
  // closes. Hashes them on a thread when they are many and nothing is hashed ahead yet.
  void HashAhead(const std::uint8_t* end);

  // The digest of the bytes from the start up to `end`, with or without a hash ahead.
  Sha1Digest Finish(const std::uint8_t* end);

 private:
  const std::uint8_t* start_;
  const std::uint8_t* ahead_ = nullptr;  // the end of the bytes hashed ahead
  std::optional<Sha1Hasher> hasher_;
  // Declared last so that it is joined before the hasher it uses goes.
  std::jthread thread_;
};

}  // namespace seedcraft
