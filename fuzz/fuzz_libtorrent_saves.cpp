/*
 * Hands each libFuzzer input to the saves that libtorrent judges.
 */
#include "fuzz/libtorrent_judged_saves.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  seedcraft::fuzz::CheckSavesJudgedByLibtorrent(data, size);
  return 0;
}
