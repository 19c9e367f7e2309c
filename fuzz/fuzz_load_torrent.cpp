/*
 * Hands each libFuzzer input to the load, write and reload check.
 */
#include "fuzz/load_write_load.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  seedcraft::fuzz::CheckLoadWriteLoad(data, size);
  return 0;
}
