/*
 * Checks the reading of typed numbers and the choice of a Resolution from them. The first test
 * runs a table through ChooseResolution and compares value and beep; the second looks at
 * NumericValue alone, where no rounding or range hides the result.
 */
#include "viewers/wave/resolution.h"

#include <gtest/gtest.h>

namespace wave {
namespace {

TEST(ResolutionTest, TypedTextToResolutionAndBeep) {
  struct Case {
    const char* text;
    int resolution;
    bool beep;
  };
  // The range applies after rounding: "50.5" becomes 50 without a beep, while "0.5" becomes 0 and
  // beeps. "- 5" has no digit right after its sign, so it counts as no number.
  const Case cases[] = {
      {"5", 5, false},      {"1", 1, false},     {"50", 50, false},    {"  7", 7, false},
      {"2.5", 2, false},    {"3.5", 4, false},   {"1.5", 2, false},    {"49.5", 50, false},
      {"12abc", 12, false}, {"+9", 9, false},    {"4e1", 40, false},   {"2D1", 20, false},
      {".6", 1, false},     {"0", 50, true},     {"0.5", 50, true},    {"", 50, true},
      {"abc", 50, true},    {"-3", 50, true},    {"99", 50, true},     {"50.5", 50, false},
      {"51", 50, true},     {"40000", 50, true}, {"-40000", 50, true}, {"32767", 50, true},
      {"1e999", 50, true},  {"e5", 50, true},    {".", 50, true},      {"- 5", 50, true},
  };
  for (const Case& c : cases) {
    const ResolutionChoice choice = ChooseResolution(c.text);
    EXPECT_EQ(choice.resolution, c.resolution) << '"' << c.text << '"';
    EXPECT_EQ(choice.beep, c.beep) << '"' << c.text << '"';
  }
}

TEST(ResolutionTest, NumericValueOfTheLeadingNumber) {
  EXPECT_EQ(NumericValue("2.5"), 2.5);
  EXPECT_EQ(NumericValue("-1.25x"), -1.25);
  EXPECT_EQ(NumericValue("3e"), 3);  // an exponent without digits is not one
  EXPECT_EQ(NumericValue("3e+"), 3);
  EXPECT_EQ(NumericValue("1.5E-1"), 0.15);
  EXPECT_EQ(NumericValue("seven"), 0);
}

}  // namespace
}  // namespace wave
