/*
 * Checks RoundHalfEven against std::nearbyint, which rounds halves to even only in the default
 * rounding mode, so the tests rely on that mode. Fixed cases pin the expected values, then sweeps
 * and random doubles go through the same bitwise comparison.
 */
#include "common/voc/rounding.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace voc {
namespace {

// Equal as bits: the same value, the sign of a zero included, or both NaN.
void ExpectSameAsNearbyint(double x) {
  const double expected = std::nearbyint(x);
  const double rounded = RoundHalfEven(x);
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(rounded)) << x;
  } else {
    EXPECT_EQ(std::bit_cast<uint64_t>(rounded), std::bit_cast<uint64_t>(expected)) << x;
  }
}

TEST(RoundingTest, GivesExactHalvesToTheEvenIntegerAsNearbyintDoes) {
  const struct {
    double x;
    double rounded;
  } cases[] = {
      {0.5, 0.0},
      {1.5, 2.0},
      {2.5, 2.0},
      {-0.5, -0.0},
      {-1.5, -2.0},
      {-2.5, -2.0},
      {126.5, 126.0},
      {127.5, 128.0},
      {0.49999999999999994, 0.0},
      {4503599627370495.5, 4503599627370496.0},
      {1e6 / 3, 333333.0},
      {1e6 / 256, 3906.0},
      {-0.0, -0.0},
  };
  for (const auto& c : cases) {
    // Compares values, so -0.0 would pass for 0.0; the bitwise check after it catches a wrong
    // sign. 0.49999999999999994 is there because adding 0.5 to it already gives 1.0.
    EXPECT_EQ(RoundHalfEven(c.x), c.rounded) << c.x;
    ExpectSameAsNearbyint(c.x);
  }
}

TEST(RoundingTest, AgreesWithNearbyintOnEveryKindOfDouble) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  for (const double x : {4503599627370496.0, 4503599627370497.0, 9007199254740993.0, 1e300, -1e300,
                         kInfinity, -kInfinity, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::denorm_min(), 2.2250738585072014e-308}) {
    ExpectSameAsNearbyint(x);
    ExpectSameAsNearbyint(-x);
  }
  // Every product of a sample swing and a volume factor, every TimeConstant's rate, and
  // random doubles over all magnitudes.
  for (int s = -128; s <= 127; ++s) {
    // Factors run from 0 to 10, divided as float before widening. A negative swing times 0 gives
    // -0.0.
    for (int percent = 0; percent <= 1000; ++percent) {
      ExpectSameAsNearbyint(s * static_cast<double>(static_cast<float>(percent) / 100.0f));
    }
  }
  for (int t = 0; t < 256; ++t) ExpectSameAsNearbyint(1000000.0 / (256 - t));
  std::mt19937_64 random(23);
  for (int i = 0; i < 100000; ++i) {
    ExpectSameAsNearbyint(std::bit_cast<double>(random()));
    // Random bit patterns seldom have a fraction near the rounding point. This scales 53-bit
    // integers down by 0 to 59 bits; at 1 bit, each odd integer becomes an exact half.
    ExpectSameAsNearbyint(std::ldexp(static_cast<double>(random() >> 11), -(i % 60)));
  }
}

}  // namespace
}  // namespace voc
