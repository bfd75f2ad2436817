/*
 * Tests the resampler against a reference that works out the same picks separately. A repeatable
 * pseudo-random chunk goes through both, and the output bytes, the key polls and the computed
 * lengths must agree exactly. Scripted keyboards count the polls and supply keys after a chosen
 * number of them, which also pins down where Esc stops a chunk.
 */
#include "tools/pace/resample.h"

#include <gtest/gtest.h>

#include <map>

#include "pc/headless/fake_clock.h"
#include "pc/headless/scripted_keyboard.h"
#include "pc/headless/timed_paced_keyboard.h"
#include "tools/pace/rate.h"
#include "tools/pace/testing/pace_reference.h"

namespace pace {
namespace {

using testing::Bytes;
using testing::ReferencePositions;

// Bytes that differ from their neighbours, so a wrong pick shows.
Bytes Chunk(size_t length) {
  Bytes chunk(length);
  uint32_t x = 12345;
  // The product wraps modulo 2^32, as unsigned arithmetic does. Bits 16 to 23 are taken because
  // the lowest bits of such a generator repeat after a few steps.
  for (auto& b : chunk) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
  return chunk;
}

Bytes Picks(const Bytes& chunk, const std::vector<int>& positions) {
  Bytes picks;
  // Positions count from 1, so position 1 is chunk[0].
  for (const int p : positions) picks.push_back(chunk[p - 1]);
  return picks;
}

TEST(ResampleTest, StepTablePicksAndBytesPerChunk) {
  const struct {
    uint8_t source_code;
    float typed;
    int32_t new_code;
    std::vector<int> first_positions;
    int last_position;
    size_t per_chunk;
  } cases[] = {
      {129, 4000, 2, {1, 3, 5, 7}, 6743, 3372},
      {2, 4000, 2, {1, 2, 3, 4}, 6744, 6744},
      {166, 8000, 127, {1, 2, 3, 5, 6, 8}, 6743, 4705},
      {206, 4050, 6, {1, 6, 11}, 6741, 1349},
      {0, 23000, 209, {1, 1, 1, 1, 1, 1, 2}, 6743, 36728},
  };
  const Bytes chunk = Chunk(kChunkSize);
  pc::headless::ScriptedKeyboard keyboard;
  std::vector<uint8_t> output;
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.source_code));
    ASSERT_EQ(NewTimeConstant(c.typed), c.new_code);
    // Codes 129 and 2 stand for 1000000/127 and 1000000/254 Hz, a step of 2: picks 1, 3, ... 6743,
    // or 3372 bytes. Codes 0 and 209 give 47/256, so the first six positions all round down to 1.
    const float step = ResampleStep(SourceRate(c.source_code), TargetRate(c.new_code));
    const std::vector<int> positions = ReferencePositions(kChunkSize, step);
    ASSERT_EQ(positions.size(), c.per_chunk);
    EXPECT_TRUE(std::equal(c.first_positions.begin(), c.first_positions.end(), positions.begin()));
    EXPECT_EQ(positions.back(), c.last_position);

    // The cases share one keyboard whose count runs on, so only the difference belongs to this
    // case.
    const long polls_before = keyboard.polls();
    ASSERT_TRUE(Resampler(step).Resample(chunk, keyboard, output));
    EXPECT_EQ(output, Picks(chunk, positions));
    EXPECT_EQ(keyboard.polls() - polls_before, static_cast<long>(c.per_chunk));
    EXPECT_EQ(ResampledCount(kChunkSize, step), static_cast<int32_t>(c.per_chunk));
  }
}

// P never exceeds the chunk length, so the chunk's own last byte is reached only by a
// position equal to it: at this step it is never picked.
TEST(ResampleTest, AtTheSmallestStepEachByteButTheLastComesFiveOrSixTimes) {
  std::map<int, int> repeats;
  for (const int p : ReferencePositions(kChunkSize, 0.18359375f)) ++repeats[p];
  ASSERT_EQ(repeats.size(), static_cast<size_t>(kChunkSize - 1));
  EXPECT_EQ(repeats.rbegin()->first, kChunkSize - 1);
  // 256/47 is about 5.45, hence five or six picks for each byte.
  for (const auto& [position, count] : repeats) {
    EXPECT_TRUE(count == 5 || count == 6) << position << ": " << count;
  }
}

TEST(ResampleTest, EscStopsTheChunkAndOtherKeysAreDropped) {
  const Bytes chunk = Chunk(1000);
  std::vector<uint8_t> output;
  {
    pc::headless::ScriptedKeyboard keyboard;
    keyboard.TypeAfterPolls(10, "x ");
    ASSERT_TRUE(Resampler(2.0f).Resample(chunk, keyboard, output));
    EXPECT_EQ(output.size(), 500u);
    EXPECT_TRUE(keyboard.empty());
  }
  {
    pc::headless::ScriptedKeyboard keyboard;
    keyboard.TypeAfterPolls(10, "x\x1b");
    EXPECT_FALSE(Resampler(2.0f).Resample(chunk, keyboard, output));
    // Ten polls come before the keys, the eleventh takes the x and the twelfth the Esc, which ends
    // the picking.
    EXPECT_EQ(keyboard.polls(), 12);
  }
}

TEST(ResampleTest, TargetLengthCountsEveryChunkAndTheFinalByte) {
  for (const float step : {2.0f, 1.0f, 1.4333334f, 5.0f, 0.18359375f, 47.0f}) {
    // Size 6776 is the prefix and one full chunk, which is also the last and so picks from 6743
    // bytes; 6777 leaves a second chunk of one byte, which yields no picks but is still copied.
    for (const int32_t size : {0, 20, 32, 33, 34, 1000, 6776, 6777, 6778, 20000, 13553}) {
      SCOPED_TRACE(::testing::Message() << step << " " << size);
      Bytes source(size, 1);
      const Bytes target = testing::ReferenceTarget(source, 2, step);
      EXPECT_EQ(TargetLength(size, step), static_cast<int64_t>(target.size()));
    }
  }
}

TEST(ResampleTest, TheResamplerPicksAndPollsOncePerPickForEveryLength) {
  const Bytes chunk = Chunk(kChunkSize);
  for (const float step :
       {2.0f, 1.0f, 1.4333334f, 5.0f, 0.18359375f, 47.0f, 0.9999999f, 1.98f, 2.02f, 2.79f, 4.2f}) {
    // One resampler and one buffer serve the lengths in turn, so anything left over from an
    // earlier call would show.
    const Resampler resampler(step);
    Bytes cached;
    for (size_t length = 0; length <= static_cast<size_t>(kChunkSize); ++length) {
      const auto part = std::span(chunk).first(length);
      const Bytes expected = Picks(chunk, ReferencePositions(static_cast<int>(length), step));
      pc::headless::ScriptedKeyboard keys;
      ASSERT_TRUE(resampler.Resample(part, keys, cached));
      ASSERT_EQ(cached, expected) << step << " " << length;
      ASSERT_EQ(keys.polls(), static_cast<long>(expected.size()));
      // Paced as the program's keyboard runs it: long ranges, which go sixty-four picks
      // at a time where the processor can.
      pc::headless::FakeClock clock;
      // This wraps the same keys, whose polls were already checked above.
      pc::headless::TimedPacedKeyboard paced(keys, clock, 1);
      ASSERT_TRUE(resampler.Resample(part, paced, cached));
      ASSERT_EQ(cached, expected) << step << " " << length << " paced";
    }
    pc::headless::ScriptedKeyboard keys;
    keys.TypeAfterPolls(10, "x\x1b");
    EXPECT_FALSE(resampler.Resample(chunk, keys, cached));
    EXPECT_EQ(keys.polls(), 12);
  }
}

}  // namespace
}  // namespace pace
