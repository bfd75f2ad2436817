#include "tools/blend/mixing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace blend {
namespace {

TEST(MixingTest, MixSampleAddsTheScaledSecondByteClipsAndRoundsHalfToEven) {
  const struct {
    float factor;
    uint8_t a, b, mixed;
  } cases[] = {
      {0.5f, 128, 128, 192},  {0.5f, 100, 101, 150},  // 150.5 to the even neighbour
      {0.5f, 100, 103, 152},                          // 151.5
      {1.0f, 128, 128, 255},  {1.0f, 10, 0, 10},     {1.0f, 0, 0, 1},  // the lower clip is 1
      {0.0f, 0, 200, 1},      {0.0f, 77, 200, 77},   {0.0f, 255, 255, 255},
      {0.33f, 128, 128, 170}, {0.5f, 255, 255, 255}, {-0.2f, 10, 100, 1},  // below 1 clipped
      {-0.2f, 128, 128, 102},                                              // 128 - 25.6 = 102.4
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MixSample(c.a, c.b, c.factor), c.mixed)
        << c.factor << " (" << int{c.a} << ", " << int{c.b} << ")";
  }
}

TEST(MixingTest, MixChunkGivesMixSampleForEveryPairOfBytes) {
  // Every pair of bytes, then 7 more so that the chunk does not end on a multiple of 16.
  std::vector<uint8_t> a, b;
  for (int i = 0; i < 256 * 256 + 7; ++i) {
    a.push_back(static_cast<uint8_t>(i >> 8));
    b.push_back(static_cast<uint8_t>(i));
  }
  for (const float factor : {0.5f, 0.33f, 1.0f, 0.0f, 9.99f, -0.2f, 0.015f, 0.07f, -9.99f}) {
    std::vector<uint8_t> mixed(a.size());
    MixChunk(a, b, factor, mixed);
    int wrong = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      // The rule written out on its own: single-precision product and sum.
      const float p = static_cast<float>(b[i]) * factor;
      const float s = std::clamp(static_cast<float>(a[i]) + p, 1.0f, 255.0f);
      const auto expected = static_cast<uint8_t>(std::nearbyint(s));
      if (mixed[i] != expected || MixSample(a[i], b[i], factor) != expected) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << factor;
  }
}

TEST(MixingTest, TheLongerSourceIsSourceOneOnEqualSizes) {
  EXPECT_EQ(LongerSource(150000, 100000), 1);
  EXPECT_EQ(LongerSource(100000, 150000), 2);
  EXPECT_EQ(LongerSource(5000, 5000), 1);
}

TEST(MixingTest, MixedStretchIsTheShorterSoundDataButItsFinalByte) {
  const struct {
    int32_t shorter_size;
    int32_t length;
  } cases[] = {{0, 0}, {33, 0}, {34, 1}, {133, 100}, {6144, 6111}, {100000, 99967}};
  for (const auto& c : cases) {
    EXPECT_EQ(MixedStretchLength(c.shorter_size), c.length) << c.shorter_size;
  }
}

}  // namespace
}  // namespace blend
