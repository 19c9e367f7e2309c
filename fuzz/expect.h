#pragma once

#include <cstdio>
#include <cstdlib>

namespace seedcraft::fuzz {

// A property of the fuzz checks: when it does not hold, the run stops with the reason, which the
// fuzzer keeps beside the input.
inline void Expect(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
  }
}

}  // namespace seedcraft::fuzz
