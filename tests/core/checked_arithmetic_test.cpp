/*
 * Runs checked addition and multiplication over operand pairs at the edges of the signed 64-bit
 * range, testing both the returned answer and the output argument.
 */
#include "core/checked_arithmetic.h"

#include <gtest/gtest.h>

#include <limits>

namespace seedcraft {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(CheckedArithmetic, AnswersFalseExactlyWhereTheResultLeavesTheRange) {
  struct Case {
    std::int64_t a;
    std::int64_t b;
    bool fits;
  };
  const Case sums[] = {
      {kMax, 0, true},      {kMax, 1, false},
      {kMax - 1, 1, true},  {kMin, -1, false},
      {kMin, 0, true},      {kMin, kMax, true},
      {-1, kMin + 1, true}, {kMax, kMax, false},
      {kMin, kMin, false},  {1000000000000000, -1000000000000005, true},
  };
  for (const Case& c : sums) {
    // A refused sum must leave this 7 in place. The plain addition below runs only for pairs that
    // fit, because overflowing it would be undefined behaviour.
    std::int64_t sum = 7;
    EXPECT_EQ(AddChecked(c.a, c.b, sum), c.fits) << c.a << " + " << c.b;
    EXPECT_EQ(sum, c.fits ? c.a + c.b : 7);
  }
  // 3037000499 squared is 9223372030926249001, just under kMax, while 3037000500 squared passes
  // it. 2^62 times -2 is exactly kMin, but times 2 is one past kMax.
  const Case products[] = {
      {0, kMin, true},
      {kMin, 1, true},
      {kMin, -1, false},
      {-1, kMin, false},
      {kMax, -1, true},
      {3037000499, 3037000499, true},
      {3037000500, 3037000500, false},
      {-3037000500, 3037000500, false},
      {-3037000499, -3037000499, true},
      {4611686018427387904, -2, true},
      {4611686018427387904, 2, false},
      {16384, 562949953421311, true},
      {16384, 562949953421312, false},
  };
  for (const Case& c : products) {
    std::int64_t product = 7;
    EXPECT_EQ(MultiplyChecked(c.a, c.b, product), c.fits) << c.a << " * " << c.b;
    EXPECT_EQ(product, c.fits ? c.a * c.b : 7);
  }
}

}  // namespace
}  // namespace seedcraft
