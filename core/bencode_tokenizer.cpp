#include "core/bencode_tokenizer.h"

namespace seedcraft {

bool BencodeTokenizer::SkipMembers(const BencodeToken& token) {
  if (!token.entered) return true;
  // Every token read moves on, fails, or closes a container (the lenient end of the bytes).
  const int outside = depth_ - 1;
  BencodeToken member;
  while (depth_ > outside) {
    if (!Next(member)) return false;
  }
  return true;
}

}  // namespace seedcraft
