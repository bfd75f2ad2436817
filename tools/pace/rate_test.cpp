/*
 * Holds the rate arithmetic to tabulated values and to the reference account, which forms each
 * quotient in double precision and rounds it once. Floats are compared for exact equality, so a
 * change that shifts even the last bit of a rate or step fails here.
 */
#include "tools/pace/rate.h"

#include <gtest/gtest.h>

#include "tools/pace/testing/pace_reference.h"

namespace pace {
namespace {

TEST(RateTest, SourceRateIsShownRoundedDown) {
  const struct {
    uint8_t code;
    int32_t shown;
  } cases[] = {{165, 10989}, {128, 7812}, {255, 1000000}, {166, 11111},
               {0, 3906},    {131, 8000}, {250, 166666}};
  for (const auto& c : cases) {
    EXPECT_EQ(SourceRate(c.code), testing::ReferenceRate(c.code)) << int(c.code);
    EXPECT_EQ(ShownRate(SourceRate(c.code)), c.shown) << int(c.code);
  }
}

TEST(RateTest, AcceptsFrom4000To23000AndGivesTheCodeFourBelow) {
  // Both limits are accepted and their outer neighbours refused. 11025 and 11111 share code 162,
  // since 1000000 divided by either is 90 in whole numbers.
  const struct {
    const char* entry;
    float value;
    bool accepted;
    int32_t code;
  } cases[] = {
      {" 3999 ", 3999.0f, false, 0},   {" 4000 ", 4000.0f, true, 2},
      {" 23000", 23000.0f, true, 209}, {" 23001", 23001.0f, false, 0},
      {" 8000 ", 8000.0f, true, 127},  {" 11025", 11025.0f, true, 162},
      {" 11111", 11111.0f, true, 162}, {" 22050", 22050.0f, true, 207},
      {" 4050 ", 4050.0f, true, 6},    {"      ", 0.0f, false, 0},
      {" 4 0 0", 400.0f, false, 0},    {"999999", 999999.0f, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const float rate = RequestedRate(c.entry);
    EXPECT_EQ(rate, c.value);
    EXPECT_EQ(RateAccepted(rate), c.accepted);
    // NewTimeConstant needs an accepted rate: the blank entry's 0 would be a zero divisor. The
    // code in a refused row is therefore not compared.
    if (c.accepted) {
      EXPECT_EQ(NewTimeConstant(rate), c.code);
      EXPECT_EQ(TargetRate(c.code), testing::ReferenceRate(c.code));
    }
  }
}

TEST(RateTest, StepInSinglePrecision) {
  // The step is the target's divisor over the source's: typed 4000 gives code 2 and divisor 254,
  // source code 129 has divisor 127, and 254 / 127 = 2.
  const struct {
    uint8_t source_code;
    float typed;
    float step;
  } cases[] = {{129, 4000, 2.0f},  {2, 4000, 1.0f},         {166, 8000, 1.4333334f},
               {206, 4050, 5.0f},  {0, 23000, 0.18359375f}, {165, 8000, 1.4175824f},
               {255, 23000, 47.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.source_code));
    const float step =
        ResampleStep(SourceRate(c.source_code), TargetRate(NewTimeConstant(c.typed)));
    EXPECT_EQ(step, c.step);
    EXPECT_EQ(step, testing::ReferenceStep(c.source_code, static_cast<int>(c.typed)));
  }
}

}  // namespace
}  // namespace pace
