/*
 * Drains the sample sources through Next() and compares the bytes exactly, with 128 as the silent
 * middle level.
 */
#include "pc/headless/sample_sources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pc::headless {
namespace {

template <typename Source>
std::vector<int> Take(Source& source, int count) {
  std::vector<int> out;
  out.reserve(count);
  for (int i = 0; i < count; ++i) out.push_back(source.Next());
  return out;
}

TEST(SampleSourcesTest, ListThenSilence) {
  SampleList list({0, 255, 7});
  EXPECT_EQ(Take(list, 5), (std::vector<int>{0, 255, 7, 128, 128}));
  // The count includes the two silent samples handed out past the end of the three listed ones.
  EXPECT_EQ(list.taken(), 5u);
  SilenceSource silence;
  EXPECT_EQ(Take(silence, 3), (std::vector<int>{128, 128, 128}));
}

TEST(SampleSourcesTest, ToneIsASineAboutTheMiddleHeldToTheByteRange) {
  // One period in eight samples: 100 * sin(45 degrees) = 70.7.
  ToneSource tone(1, 100.0f, 8);
  EXPECT_EQ(Take(tone, 16), (std::vector<int>{128, 199, 228, 199, 128, 57, 28, 57,  //
                                              128, 199, 228, 199, 128, 57, 28, 57}));
  // Two periods in eight samples step by 90 degrees: 128 + 200 = 328 is held to 255, and 128 - 200
  // = -72 to 0.
  ToneSource loud(2, 200.0f, 8);
  EXPECT_EQ(Take(loud, 4), (std::vector<int>{128, 255, 128, 0}));
}

}  // namespace
}  // namespace pc::headless
