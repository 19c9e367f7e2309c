#pragma once

#include <cstddef>
#include <cstdint>

namespace seedcraft::fuzz {

// Reads `data` with the tokenizer in each of its forms and aborts with a message where a token
// does not stand for its bytes, the tokens do not follow one another, the strict form takes what
// the well-formed grammar does not, or the checks built on them disagree.
void CheckBencodeTokens(const std::uint8_t* data, std::size_t size);

}  // namespace seedcraft::fuzz
