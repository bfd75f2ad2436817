#include "tools/gain/volume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "pc/headless/fake_clock.h"
#include "pc/headless/scripted_keyboard.h"
#include "pc/headless/timed_paced_keyboard.h"
#include "pc/processor.h"

namespace gain {
namespace {

TEST(VolumeTest, ScalesAboutTheZeroLineWithTiesToEvenAndClipping) {
  const struct {
    int percent;
    bool increase;
    uint8_t byte;
    uint8_t expected;
  } cases[] = {
      {50, true, 200, 236},  {50, true, 10, 0},      {50, true, 255, 255},  {50, true, 129, 130},
      {50, false, 200, 164}, {50, false, 129, 128},  {50, false, 131, 130}, {50, false, 127, 128},
      {50, false, 125, 126}, {0, false, 0, 128},     {0, false, 255, 128},  {0, true, 77, 77},
      {100, false, 3, 3},    {9999, true, 129, 229}, {9999, true, 127, 27}, {9999, true, 130, 255},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleSample(c.byte, VolumeFactor(c.percent, c.increase)), c.expected)
        << c.percent << (c.increase ? " up " : " down ") << int(c.byte);
  }
}

TEST(VolumeTest, FactorAndPercentTextInSinglePrecision) {
  const struct {
    int percent;
    bool increase;
    float factor;
    const char* text;
  } cases[] = {
      {50, true, 1.5f, " 150%"},        {30, false, 0.3f, " 30%"},       {7, true, 1.07f, " 107%"},
      {7, false, 0.07f, " 7%"},         {0, false, 0.0f, " 0%"},         {0, true, 1.0f, " 100%"},
      {9999, true, 100.99f, " 10099%"}, {9999, false, 99.99f, " 9999%"},
  };
  for (const auto& c : cases) {
    const float factor = VolumeFactor(c.percent, c.increase);
    EXPECT_EQ(factor, c.factor) << c.percent;
    EXPECT_EQ(PercentText(factor), c.text) << c.percent;
  }
}

TEST(VolumeTest, ModeEntryDecreaseWinsAndDigitsFormTheNumber) {
  EXPECT_EQ(ModeText(" I"), "Increase");
  EXPECT_EQ(ModeText("ID"), "Decrease");
  EXPECT_EQ(ModeText("DI"), "Decrease");
  EXPECT_EQ(ModeText("  "), "");
  EXPECT_EQ(EntryNumber(" 50 "), 50);
  EXPECT_EQ(EntryNumber("1 2 "), 12);
  EXPECT_EQ(EntryNumber("    "), 0);
}

TEST(VolumeTest, TableMatchesTheTransformForEveryByte) {
  for (const float factor : {0.0f, 0.3f, 1.5f, 100.99f}) {
    const SampleTable table = MakeSampleTable(factor);
    for (int byte = 0; byte < 256; ++byte) {
      EXPECT_EQ(table[byte], ScaleSample(static_cast<uint8_t>(byte), factor));
    }
  }
}

// Whichever way a chunk is scaled, the table sixty-four at a time, thirty-two at a time in
// 16-bit integer steps, sixteen or thirty-two at a time in single precision, the table
// thirty-two at a time with shuffles, or through the table byte by byte, every byte comes out
// as the transform gives it, and the clipped samples are counted one by one, for every
// factor the entries can make: polled after every byte, and paced as the program's
// keyboard runs it, in long ranges. Each way the processor has is taken in turn.
TEST(VolumeTest, ChunksScaleAsTheTransformForEveryFactor) {
  std::vector<uint8_t> every(256 * 3 + 5);  // every value, in and out of 16-byte steps
  for (size_t i = 0; i < every.size(); ++i) every[i] = static_cast<uint8_t>(i * 7 + i / 256);
  pc::headless::FakeClock clock;
  pc::headless::ScriptedKeyboard keys;
  pc::headless::TimedPacedKeyboard paced(keys, clock, 1);
  int vector_exact = 0, avx2 = 0, fixed = 0;
  for (int percent = 0; percent <= 9999; ++percent) {
    for (const bool increase : {false, true}) {
      const float factor = VolumeFactor(percent, increase);
      const SampleMap map = MakeSampleMap(factor);
      vector_exact += map.vector_exact;
      avx2 += map.avx2;
      fixed += map.fixed.has_value();
      EXPECT_EQ(map.vbmi, pc::HasAvx512Vbmi());
      SampleMap no_vbmi = map;
      no_vbmi.vbmi = false;
      SampleMap single = no_vbmi;
      single.fixed.reset();
      SampleMap lookups = single;
      lookups.avx2 = false;
      lookups.avx2_table = pc::HasAvx2();
      SampleMap neither = lookups;
      neither.avx2_table = false;
      for (const SampleMap* way :
           std::initializer_list<const SampleMap*>{&map, &no_vbmi, &single, &lookups, &neither}) {
        for (pc::Keyboard* keyboard : std::initializer_list<pc::Keyboard*>{&keys, &paced}) {
          std::vector<uint8_t> chunk = every;
          uint64_t clipped = 0;
          ASSERT_TRUE(ScaleChunk(chunk, chunk.size(), *way, *keyboard, clipped));
          uint64_t expected_clipped = 0;
          for (size_t i = 0; i < chunk.size(); ++i) {
            ASSERT_EQ(chunk[i], ScaleSample(every[i], factor))
                << factor << " byte " << int(every[i]) << (keyboard == &paced ? " paced" : "")
                << (way->vbmi         ? " VBMI"
                    : way->fixed      ? " AVX2 16-bit"
                    : way->avx2       ? " AVX2"
                    : way->avx2_table ? " AVX2 lookups"
                                      : "");
            expected_clipped += SampleClips(every[i], factor);
          }
          ASSERT_EQ(clipped, expected_clipped) << factor;
        }
      }
    }
  }
  EXPECT_GT(vector_exact, 10000) << "of 20000: the fast way is taken for most factors";
  EXPECT_LT(vector_exact, 20000) << "some factors must go through the table";
  if (pc::HasAvx2()) {
    EXPECT_EQ(avx2, vector_exact) << "AVX2 lanes take the SSE2 lanes' steps";
    // Every multiple of 25 percent is a multiple of a quarter, which 16-bit steps hold.
    EXPECT_GE(fixed, 2 * 400) << "of 20000";
  } else {
    EXPECT_EQ(fixed, 0);
  }
}

TEST(VolumeTest, ASampleClipsWhereItsScaledValueLeavesTheByteRange) {
  const struct {
    uint8_t byte;
    float factor;
    bool clips;
  } cases[] = {
      {255, 1.0f, false},   {0, 1.0f, false},  {255, 1.5f, true}, {0, 1.5f, true},
      {212, 1.5f, false},   {213, 1.5f, true}, {43, 1.5f, false}, {42, 1.5f, true},
      {128, 99.99f, false}, {0, -0.5f, false}, {0, -1.5f, true},  {255, 0.0f, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SampleClips(c.byte, c.factor), c.clips) << int(c.byte) << " x " << c.factor;
  }
}

}  // namespace
}  // namespace gain
