/*
 * Hands each libFuzzer input to the tokenizer checks, which abort on failure.
 */
#include "fuzz/bencode_tokens.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  seedcraft::fuzz::CheckBencodeTokens(data, size);
  return 0;
}
