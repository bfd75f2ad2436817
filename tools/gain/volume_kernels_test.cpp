#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "pc/processor.h"
#include "pc/testing/kernel_test.h"
#include "tools/gain/volume.h"
#include "tools/gain/volume_avx2.h"
#include "tools/gain/volume_vbmi.h"

namespace gain {
namespace {

// Bytes of every value, in and out of the kernels' steps.
std::vector<uint8_t> EveryByte(size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
  return bytes;
}

// The VBMI way: the table's bytes for any count, the bytes past the count untouched, and
// the clips counted against the range as the bytes came, for factors that clip at both
// ends, at neither and everywhere but 128.
TEST(VolumeKernelsTest, VbmiLooksUpTheTableForAnyCount) {
  SKIP_UNLESS_KERNEL_RUNS(pc::HasAvx512Vbmi(), "AVX-512 VBMI");
  const std::vector<uint8_t> every = EveryByte(256 * 2 + 70);
  for (const float factor : {1.5f, 0.3f, 100.99f}) {
    const SampleTable table = MakeSampleTable(factor);
    const ClipRange range = ClipRangeOf(factor);
    for (const size_t count :
         {size_t{0}, size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{577}}) {
      std::vector<uint8_t> bytes = every;
      const uint64_t clipped = ScaleVbmi(bytes.data(), count, table, range);
      uint64_t expected = 0;
      for (size_t i = 0; i < bytes.size(); ++i) {
        ASSERT_EQ(bytes[i], i < count ? table[every[i]] : every[i])
            << factor << " " << count << " at " << i;
        if (i < count) expected += SampleClips(every[i], factor);
      }
      EXPECT_EQ(clipped, expected) << factor << " " << count;
    }
  }
}

// The AVX2 way, for every factor the entries make: where its lanes give the table's bytes
// for all 256 values (as the program checks before it takes them), every byte of a longer
// run comes out as the transform gives it and the clipped samples are counted exactly; a
// tail shorter than 32 bytes is left alone.
// The AVX2 lookups: the table's bytes for any table and count, the bytes past the whole
// 32-byte steps untouched, and the clips counted against the range as the bytes came.
TEST(VolumeKernelsTest, Avx2LooksUpTheTableForAnyCount) {
  SKIP_UNLESS_KERNEL_RUNS(pc::HasAvx2(), "AVX2");
  const std::vector<uint8_t> every = EveryByte(32 * 260 + 21);
  // Tables of factors that neither lanes serve, and one whose every entry differs.
  SampleTable shuffled;
  for (int byte = 0; byte < 256; ++byte) shuffled[byte] = static_cast<uint8_t>(byte * 167 + 13);
  for (const float factor : {1.3f, 0.07f, 100.99f, 0.0f}) {
    for (const SampleTable& table : {MakeSampleTable(factor), shuffled}) {
      const ClipRange range = ClipRangeOf(factor);
      for (const size_t count : {size_t{0}, size_t{31}, size_t{32}, size_t{33}, every.size()}) {
        std::vector<uint8_t> bytes = every;
        const Avx2Scaled scaled = LookUpAvx2(bytes.data(), count, table, range);
        ASSERT_EQ(scaled.done, count / 32 * 32);
        uint64_t expected = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
          const bool done = i < scaled.done;
          ASSERT_EQ(bytes[i], done ? table[every[i]] : every[i]) << factor << " at " << i;
          if (done) expected += SampleClips(every[i], factor);
        }
        EXPECT_EQ(scaled.clipped, expected) << factor << " " << count;
      }
    }
  }
}

// The AVX2 16-bit way likewise, where FixedFactorOf finds steps and they give the table's
// bytes for all 256 values: the multiples of a quarter (50 % up or down among them) and the
// factors no product comes near a half for.
TEST(VolumeKernelsTest, Avx2FixedScalesAndCountsClipsAsTheTransform) {
  SKIP_UNLESS_KERNEL_RUNS(pc::HasAvx2(), "AVX2");
  const std::vector<uint8_t> every = EveryByte(32 * 260 + 21);
  int taken = 0;
  for (int percent = 0; percent <= 9999; ++percent) {
    for (const bool increase : {false, true}) {
      const float factor = VolumeFactor(percent, increase);
      const std::optional<FixedFactor> fixed = FixedFactorOf(factor);
      const bool quarter = percent % 25 == 0;
      if (!fixed) {
        ASSERT_FALSE(quarter && factor < 64) << factor;
        continue;
      }
      const ClipRange range = ClipRangeOf(factor);
      std::array<uint8_t, 256> all;
      for (int byte = 0; byte < 256; ++byte) all[byte] = static_cast<uint8_t>(byte);
      ASSERT_EQ(ScaleAvx2Fixed(all.data(), all.size(), *fixed, range).done, all.size());
      if (all != MakeSampleTable(factor)) {
        ASSERT_FALSE(quarter && factor < 64) << "a quarter's steps are exact: " << factor;
        continue;
      }
      ++taken;
      std::vector<uint8_t> chunk = every;
      const Avx2Scaled scaled = ScaleAvx2Fixed(chunk.data(), chunk.size(), *fixed, range);
      ASSERT_EQ(scaled.done, every.size() / 32 * 32);
      uint64_t clipped = 0;
      for (size_t i = 0; i < chunk.size(); ++i) {
        if (i >= scaled.done) {
          ASSERT_EQ(chunk[i], every[i]);
          continue;
        }
        ASSERT_EQ(chunk[i], ScaleSample(every[i], factor)) << factor << " byte " << int(every[i]);
        clipped += SampleClips(every[i], factor);
      }
      ASSERT_EQ(scaled.clipped, clipped) << factor;
    }
  }
  EXPECT_GE(taken, 2 * 400);
  // Increase 50 as 3 / 2: 127.5 rounds to 128 (even) and 190.5 to 190; 0 and 10 clip at
  // 0, 255 at 255.
  std::vector<uint8_t> bytes(32, 128);
  bytes[0] = 0, bytes[1] = 10, bytes[2] = 127, bytes[3] = 200, bytes[4] = 255, bytes[5] = 213;
  const Avx2Scaled scaled = ScaleAvx2Fixed(bytes.data(), bytes.size(), {3, 1}, ClipRangeOf(1.5f));
  EXPECT_EQ(scaled.clipped, 4u);
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 7)),
            (std::vector<uint8_t>{0, 0, 126, 236, 255, 255, 128}));
}

TEST(VolumeKernelsTest, Avx2ScalesAndCountsClipsAsTheTransform) {
  SKIP_UNLESS_KERNEL_RUNS(pc::HasAvx2(), "AVX2");
  // Long enough that the byte counters fill and are emptied more than once.
  const std::vector<uint8_t> every = EveryByte(32 * 260 + 21);
  int taken = 0;
  for (int percent = 0; percent <= 9999; ++percent) {
    for (const bool increase : {false, true}) {
      const float factor = VolumeFactor(percent, increase);
      const ClipRange range = ClipRangeOf(factor);
      std::array<uint8_t, 256> all;
      for (int byte = 0; byte < 256; ++byte) all[byte] = static_cast<uint8_t>(byte);
      ASSERT_EQ(ScaleAvx2(all.data(), all.size(), factor, range).done, all.size());
      if (all != MakeSampleTable(factor)) continue;
      ++taken;
      std::vector<uint8_t> chunk = every;
      const Avx2Scaled scaled = ScaleAvx2(chunk.data(), chunk.size(), factor, range);
      ASSERT_EQ(scaled.done, every.size() / 32 * 32);
      uint64_t clipped = 0;
      for (size_t i = 0; i < chunk.size(); ++i) {
        if (i >= scaled.done) {
          ASSERT_EQ(chunk[i], every[i]);
          continue;
        }
        ASSERT_EQ(chunk[i], ScaleSample(every[i], factor)) << factor << " byte " << int(every[i]);
        const double unclipped = std::nearbyint((every[i] - 128) * double{factor}) + 128;
        clipped += unclipped < 0 || unclipped > 255;
      }
      ASSERT_EQ(scaled.clipped, clipped) << factor;
    }
  }
  EXPECT_GT(taken, 10000) << "of 20000: the lanes give the table's bytes for most factors";
  // Increase 50: of 0, 10, 127, 200 and 255 (then 27 silent bytes), 0 and 10 go below 0
  // and 255 above 255 (190.5 rounds to 190, 318 > 255).
  std::vector<uint8_t> bytes(32, 128);
  bytes[0] = 0, bytes[1] = 10, bytes[2] = 127, bytes[3] = 200, bytes[4] = 255;
  EXPECT_EQ(ScaleAvx2(bytes.data(), bytes.size(), 1.5f, ClipRangeOf(1.5f)).clipped, 3u);
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6)),
            (std::vector<uint8_t>{0, 0, 126, 236, 255, 128}));
}

}  // namespace
}  // namespace gain
