#include "tools/blend/mixing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace blend {
namespace {

TEST(MixingTest, MixSampleAddsTheScaledSwingOfTheSecondByteClipsAndRoundsHalfToEven) {
  const struct {
    float factor;
    uint8_t a, b, mixed;
  } cases[] = {
      {0.5f, 128, 128, 128},  {0.5f, 100, 101, 86},  // 86.5 to the even neighbour
      {0.5f, 100, 103, 88},                          // 87.5
      {1.0f, 200, 255, 255},  {1.0f, 0, 0, 1},       // both clips
      {1.0f, 128, 128, 128},  {1.0f, 10, 138, 20},   {1.0f, 128, 0, 1},
      {0.0f, 0, 200, 1},      {0.0f, 77, 200, 77},   {0.0f, 255, 0, 255},  // source 1, 0 raised
      {0.33f, 128, 228, 161},                                              // 128 + 33
      {2.5f, 128, 140, 158},  {2.5f, 128, 129, 130},                       // 130.5 to 130
      {-1.0f, 128, 200, 56},  {-1.0f, 128, 0, 255},  // a negative factor turns source 2 over
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MixSample(c.a, c.b, c.factor), c.mixed)
        << c.factor << " (" << int{c.a} << ", " << int{c.b} << ")";
  }
}

TEST(MixingTest, MixChunkGivesTheRuleAndCountsTheClippedForEveryPairOfBytes) {
  // Every pair of bytes, then 7 more so that the chunk does not end on a multiple of 16.
  std::vector<uint8_t> a, b;
  for (int i = 0; i < 256 * 256 + 7; ++i) {
    a.push_back(static_cast<uint8_t>(i >> 8));
    b.push_back(static_cast<uint8_t>(i));
  }
  // Each way in turn: the widest the processor has, and SSE2 alone.
  for (const float factor : {0.0f, 0.33f, 0.5f, 1.0f, 2.5f, -1.0f, 9.99f, -0.2f, 0.015f, -9.99f}) {
    for (const MixWay way : {MixWay::kWidest, MixWay::kSse2}) {
      std::vector<uint8_t> mixed(a.size());
      const uint64_t clipped = MixChunk(a, b, factor, mixed, way);
      int wrong = 0;
      uint64_t outside = 0;
      for (size_t i = 0; i < a.size(); ++i) {
        // The rule written out on its own: single-precision product and sum.
        const float p = static_cast<float>(b[i] - 128) * factor;
        const float sum = static_cast<float>(a[i]) + p;
        outside += sum < 1.0f || sum > 255.0f;
        const float s = std::clamp(sum, 1.0f, 255.0f);
        const auto expected = static_cast<uint8_t>(std::nearbyint(s));
        if (mixed[i] != expected || MixSample(a[i], b[i], factor) != expected) ++wrong;
      }
      EXPECT_EQ(wrong, 0) << factor << (way == MixWay::kSse2 ? " SSE2" : "");
      EXPECT_EQ(clipped, outside) << factor << (way == MixWay::kSse2 ? " SSE2" : "");
    }
  }
}

TEST(MixingTest, TheLongerSourceIsSourceOneOnEqualSizes) {
  EXPECT_EQ(LongerSource(150000, 100000), 1);
  EXPECT_EQ(LongerSource(100000, 150000), 2);
  EXPECT_EQ(LongerSource(5000, 5000), 1);
}

TEST(MixingTest, TheMixedStretchIsTheShorterSourcesSoundDataButItsFinalByte) {
  const struct {
    int32_t shorter_size, mixed;
  } cases[] = {
      {0, 0},       {20, 0},         {32, 0},
      {33, 0},                   // no sound data to mix
      {34, 1},      {133, 100},  // 100 samples and the terminator
      {6144, 6111}, {100000, 99967}, {(1 << 24) + 30, (1 << 24) - 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MixedStretchLength(c.shorter_size), c.mixed) << c.shorter_size;
  }
}

}  // namespace
}  // namespace blend
