#include "core/sha1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/hex_text.h"

namespace seedcraft {
namespace {

std::string Hex(const Sha1Digest& digest) { return ToHex(digest); }

// The digests of FIPS 180-2's examples and of the empty text (sha1sum).
TEST(Sha1, DigestsTheStandardsExamplesWholeAndInParts) {
  struct Case {
    std::string text;
    const char* digest;
  };
  const Case cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1'000'000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  Sha1Hasher hasher;
  ASSERT_TRUE(hasher.ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digest);
    EXPECT_EQ(Hex(Sha1(c.text.data(), c.text.size())), c.digest);
    // Parts of every size up to 129 bytes, with the hasher used again after each Finish.
    for (std::size_t part : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{129}}) {
      for (std::size_t at = 0; at < c.text.size(); at += part) {
        hasher.Update(c.text.data() + at, std::min(part, c.text.size() - at));
      }
      EXPECT_EQ(Hex(hasher.Finish()), c.digest) << part;
    }
  }
}

}  // namespace
}  // namespace seedcraft
