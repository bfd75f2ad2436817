/*
 * Exercises the filtered resampler with the real libsoxr, which has to load on the machine for the
 * tests that build a resampler. Rounding and Esc are checked through ToBytes alone, fed made-up
 * floats with no Feed before it. Feed is then checked for its total and for giving the same sound
 * however the source is cut up. The length arithmetic and the loader's error texts are tested
 * without a resampler.
 */
#include "tools/pace/filtered_resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/headless/scripted_keyboard.h"
#include "tools/pace/soxr_library.h"

namespace pace {
namespace {

const SoxrLibrary& Soxr() {
  std::string why;
  const SoxrLibrary* library = LoadSoxr(&why);
  // Throws because GoogleTest's ASSERT macros work only in functions returning void; the exception
  // fails the test that called.
  if (library == nullptr) throw std::runtime_error("libsoxr: " + why);
  return *library;
}

std::unique_ptr<FilteredResampler> Make(float source_rate, float target_rate, int64_t samples) {
  std::string why;
  auto resampler = FilteredResampler::Create(Soxr(), source_rate, target_rate, samples, &why);
  EXPECT_NE(resampler, nullptr) << why;
  return resampler;
}

TEST(FilteredResampleTest, BytesAreRoundedHalfToEvenAboutTheMiddleAndClipped) {
  struct Case {
    float value;  // about the zero line
    uint8_t byte;
    bool clipped;
  };
  // Clipping is judged after rounding: 127.4 goes to 127 and gives 255 unclipped, while 127.5 goes
  // to the even 128, would give 256 and counts. At the bottom -128.5 goes to the even -128 and
  // gives 0 unclipped, but -128.51 goes to -129 and counts.
  const Case cases[] = {
      {0.0f, 128, false},   {-0.5f, 128, false},  {0.5f, 128, false},  {1.5f, 130, false},
      {2.5f, 130, false},   {-1.5f, 126, false},  {0.49f, 128, false}, {0.51f, 129, false},
      {127.0f, 255, false}, {127.4f, 255, false}, {127.5f, 255, true}, {-128.0f, 0, false},
      {-128.5f, 0, false},  {-128.51f, 0, true},  {-129.0f, 0, true},  {300.0f, 255, true},
      {1e9f, 255, true},    {-1e9f, 0, true},
  };
  std::vector<float> values;
  for (const Case& c : cases) values.push_back(c.value);
  // A run of no samples is enough, since ToBytes uses neither the ratio nor the total.
  auto resampler = Make(8000.0f, 8000.0f, 0);
  pc::headless::ScriptedKeyboard keyboard;
  std::vector<uint8_t> bytes(values.size());
  ASSERT_TRUE(resampler->ToBytes(values, keyboard, bytes));
  uint64_t clipped = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(bytes[i], cases[i].byte) << cases[i].value;
    clipped += cases[i].clipped;
  }
  EXPECT_EQ(resampler->clipped(), clipped);
}

TEST(FilteredResampleTest, EscStopsTheBytesAndTheirClipsDoNotCount) {
  auto resampler = Make(8000.0f, 8000.0f, 0);
  pc::headless::ScriptedKeyboard keyboard;
  keyboard.Press(pc::Key::Char('x'), 3);
  keyboard.Press(pc::Key::Char(27), 5);
  // Each value would give 328 and clip, so any byte rounded before Esc would show in the count if
  // a stopped chunk were added.
  const std::vector<float> values(100, 200.0f);
  std::vector<uint8_t> bytes(values.size());
  EXPECT_FALSE(resampler->ToBytes(values, keyboard, bytes));
  EXPECT_EQ(resampler->clipped(), 0u);
  EXPECT_TRUE(keyboard.empty());
}

TEST(FilteredResampleTest, AnyChunkingGivesTheDurationAtTheNewRateAndTheSameSound) {
  // The last two rows expect no output: one sample at a fifth of the rate is 0.2, rounded to 0,
  // and an empty source gives 0.
  const struct {
    float source_rate, target_rate;
    int64_t samples;
  } cases[] = {
      {11111.111f, 7751.938f, 30000},  {7874.0156f, 3937.0079f, 6744}, {3906.25f, 21276.596f, 5000},
      {1000000.0f, 3937.0079f, 20000}, {20000.0f, 4000.0f, 1},         {22222.223f, 10638.298f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.source_rate << " -> " << c.target_rate << ", " << c.samples);
    const double exact = static_cast<double>(c.samples) * c.target_rate / c.source_rate;
    const int64_t count = FilteredCount(c.samples, c.source_rate, c.target_rate);
    EXPECT_LE(std::abs(static_cast<double>(count) - exact), 0.5);
    std::vector<uint8_t> source(static_cast<size_t>(c.samples));
    for (size_t i = 0; i < source.size(); ++i) {
      source[i] = static_cast<uint8_t>(128 + std::lround(60 * std::sin(0.05 * i)));
    }
    std::vector<std::vector<float>> outputs;
    for (const size_t chunk : {size_t{6744}, size_t{1000}, size_t{7}}) {
      auto resampler = Make(c.source_rate, c.target_rate, c.samples);
      std::vector<float>& all = outputs.emplace_back();
      size_t at = 0;
      // The body runs before any test of the end, so an empty source still gets its one call with
      // `last` set.
      do {
        const size_t length = std::min(chunk, source.size() - at);
        const bool last = at + length == source.size();
        const auto out = resampler->Feed(std::span(source).subspan(at, length), last);
        // Copied at once: the span views the resampler's own buffer, which the next Feed
        // overwrites.
        all.insert(all.end(), out.begin(), out.end());
        at += length;
        if (last) break;
      } while (true);
      EXPECT_EQ(static_cast<int64_t>(all.size()), count) << chunk;
    }
    // libsoxr streams: where the chunks end changes nothing but rounding.
    for (size_t i = 0; i < outputs[0].size(); ++i) {
      ASSERT_NEAR(outputs[1][i], outputs[0][i], 1e-3) << i;
      ASSERT_NEAR(outputs[2][i], outputs[0][i], 1e-3) << i;
    }
  }
}

TEST(FilteredResampleTest, TargetLengthIsThePrefixTheFilteredSoundAndTheFinalByte) {
  // Up to 32 bytes there is no sound and the result is the prefix length; at 33 the one byte
  // beyond it is the final byte, with nothing to filter.
  EXPECT_EQ(FilteredTargetLength(20, 8000.0f, 4000.0f), 32);
  EXPECT_EQ(FilteredTargetLength(32, 8000.0f, 4000.0f), 32);
  EXPECT_EQ(FilteredTargetLength(33, 8000.0f, 4000.0f), 33);
  // Without prefix and final byte 1001 samples remain, 500.5 at half the rate; FilteredCount takes
  // a half up, to 501.
  EXPECT_EQ(FilteredTargetLength(33 + 1001, 8000.0f, 4000.0f), 32 + 501 + 1);  // 500.5: even
  EXPECT_EQ(FilteredTargetLength(33 + 1003, 8000.0f, 4000.0f), 32 + 502 + 1);  // 501.5
}

TEST(FilteredResampleTest, AMissingLibraryIsToldNotCrashed) {
  std::string why;
  EXPECT_FALSE(LoadSoxrFrom("libsoxr-not-there.so.0", &why));
  EXPECT_NE(why.find("libsoxr-not-there.so.0"), std::string::npos) << why;
  // A library of that name without the functions.
  why.clear();
  EXPECT_FALSE(LoadSoxrFrom("libc.so.6", &why));
  EXPECT_EQ(why, "libc.so.6 has no soxr_create");
}

}  // namespace
}  // namespace pace
