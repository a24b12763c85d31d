// The portable 128-bit integer: products of 64-bit values that need all 128
// bits, divided back down exactly, negative ones rounded toward below.
#include <gtest/gtest.h>

#include <limits>

#include "core/Int128.h"

namespace braidwell {
namespace {

TEST(Int128, ProductsDivideBackExactly) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kBig = std::int64_t{1} << 62;
  struct Case {
    const char* name;
    std::int64_t a, b, c, d;  // FloorDivide(a * b + c, d)
    std::int64_t expected;    // clamped to 64 bits
  };
  // The expected values were worked out with Python's integers.
  const Case cases[] = {
      {"small", 3, 2, 7, 7, 1},
      {"a fraction above zero rounds down", -3, 2, 7, 7, 0},
      {"a fraction below zero rounds down", -3, 2, -7, 7, -2},
      {"exact below zero", -7, 1, 0, 7, -1},
      {"2^124 back to 2^61", kBig, kBig, 3, kMax, 2305843009213693952},
      {"-2^124 back to just below -2^61", -kBig, kBig, -5, kMax, -2305843009213693953},
      {"the largest square", kMax, kMax, 1, kMax, kMax},
      {"too large: clamped", kBig, kBig, 3, 7, kMax},
      {"too small: clamped", -kBig, kBig, -5, 7, kMin},
      {"just below the smallest: clamped", kMin, kMax, -1, kMax, kMin},
      {"the smallest", kMin, 1, 0, 1, kMin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Int128 value = Int128(c.a) * c.b + c.c;
    EXPECT_EQ(FloorDivide(value, c.d).ClampedToInt64(), c.expected);
    EXPECT_EQ(value - c.c, Int128(c.a) * c.b);
    EXPECT_EQ(FloorDivide(Int128(c.a) * c.b, c.b).ClampedToInt64(), c.a);
    EXPECT_EQ(value.negative(), value < Int128(0));
  }
}

}  // namespace
}  // namespace braidwell
