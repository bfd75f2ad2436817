/*
 * Pins the number reading and the division by 100 with exact float comparisons, so changed
 * rounding fails too.
 */
#include "tools/blend/mix_factor.h"

#include <gtest/gtest.h>

namespace blend {
namespace {

TEST(MixFactorTest, ReadsTheNumberAsBasicDoes) {
  // A sign is taken only first: "5-3" stops at the minus with 5, while "+-5" stops before any
  // digit and gives 0.
  const struct {
    const char* text;
    float value;
  } cases[] = {
      {" 50", 50.0f}, {"50", 50.0f},   {" +5", 5.0f},  {"-20", -20.0f}, {"1.5", 1.5f},
      {"-.5", -0.5f}, {"5.", 5.0f},    {"1 5", 15.0f},  // blanks are skipped anywhere
      {"5-3", 5.0f},  {"1.2.3", 1.2f}, {"+-5", 0.0f},  {"--5", 0.0f},   {"", 0.0f},
      {"   ", 0.0f},  {" . ", 0.0f},   {"-", 0.0f},    {"999", 999.0f}, {"0", 0.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(NumericValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(MixFactorTest, IsTheValueOverAHundredInSinglePrecision) {
  EXPECT_EQ(MixFactor(" 50"), 0.5f);
  EXPECT_EQ(MixFactor("100"), 1.0f);
  EXPECT_EQ(MixFactor(" 33"), 33.0f / 100.0f);
  EXPECT_EQ(MixFactor("1.5"), 1.5f / 100.0f);
  EXPECT_EQ(MixFactor("-20"), -20.0f / 100.0f);
  // 999 and 100 are exact floats, so their quotient rounds once, to the same single as 9.99f.
  EXPECT_EQ(MixFactor("999"), 9.99f);
  EXPECT_EQ(MixFactor("   "), 0.0f);
}

}  // namespace
}  // namespace blend
