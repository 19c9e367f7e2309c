/*
 * Tests the operands against the limits before computing, so that no step itself overflows; on
 * false the result is left untouched.
 */
#pragma once

#include <cstdint>
#include <limits>

// Signed 64-bit arithmetic that answers false instead of overflowing, on every compiler.
namespace seedcraft {

inline bool AddChecked(std::int64_t a, std::int64_t b, std::int64_t& sum) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  if ((b > 0 && a > kMax - b) || (b < 0 && a < kMin - b)) {
    return false;
  }
  sum = a + b;
  return true;
}

inline bool MultiplyChecked(std::int64_t a, std::int64_t b, std::int64_t& product) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  if (a != 0 && b != 0) {
    // Each branch divides a limit by a factor of known sign, so kMin is never divided by -1, which
    // would overflow. For kMin times -1 the last test asks kMin >= -kMax, which is false.
    const bool fits =
        a > 0 ? (b > 0 ? a <= kMax / b : b >= kMin / a) : (b > 0 ? a >= kMin / b : a >= kMax / b);
    if (!fits) {
      return false;
    }
  }
  product = a * b;
  return true;
}

}  // namespace seedcraft
