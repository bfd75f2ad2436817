#include "pc/sdl/sdl_speaker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/ports.h"
#include "pc/virtual/board.h"

namespace pc::sdl {
namespace {

// What the speaker opens: signed 16-bit mono samples at 44100 Hz.
constexpr int kRate = 44100;

// A stretch of sound whose half-waves all lie nearest to one octave above 200 Hz.
struct ToneSegment {
  int octave = 0;
  int64_t samples = 0;
  int64_t half_waves = 0;
  double hz() const { return half_waves * kRate / (2.0 * samples); }
  double seconds() const { return static_cast<double>(samples) / kRate; }
};

// Cuts a square wave into stretches of one pitch. The tones of effect 9 are an octave
// apart, so each half-wave is given the octave nearest to its own length; the odd
// half-wave at a change of pitch makes a sliver that is dropped.
std::vector<ToneSegment> ToneSegments(const std::vector<int16_t>& samples) {
  std::vector<ToneSegment> raw;
  int sign = 0;
  int64_t length = 0;
  bool whole = false;  // the running half-wave began at a sign change
  for (const int16_t sample : samples) {
    const int s = (sample > 0) - (sample < 0);
    if (s == sign) {
      ++length;
      continue;
    }
    if (whole && s != 0) {
      const double hz = kRate / (2.0 * length);
      const int octave = static_cast<int>(std::lround(std::log2(hz / 200.0)));
      if (raw.empty() || raw.back().octave != octave) raw.push_back({octave, 0, 0});
      raw.back().samples += length;
      ++raw.back().half_waves;
    }
    whole = sign != 0 && s != 0;
    sign = s;
    length = 1;
  }
  std::vector<ToneSegment> segments;
  for (const ToneSegment& segment : raw) {
    if (segment.seconds() < 0.005) continue;
    if (!segments.empty() && segments.back().octave == segment.octave) {
      segments.back().samples += segment.samples;
      segments.back().half_waves += segment.half_waves;
    } else {
      segments.push_back(segment);
    }
  }
  return segments;
}

std::vector<int16_t> ReadSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
  return samples;
}

std::string TempPath(const char* stem) {
  std::string path = ::testing::TempDir() + stem + "_XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd >= 0) close(fd);
  return path;
}

// Waits until `ticks` BIOS ticks have begun, as the programs wait out a note.
void WaitTicks(Clock& clock, int ticks) {
  for (int i = 0; i < ticks; ++i) {
    const uint32_t start = clock.BiosTicks();
    while (clock.BiosTicks() == start) {
      clock.WaitUntil(Clock::TickStart(Clock::TickAt(clock.Nanos()) + 1));
    }
  }
}

// Six tones of one tick each, 200 Hz up to 6400 Hz, programmed as the programs' end
// effect programs them: timer channel 2 as a square wave, its gate and the speaker on.
void PlaySixRisingTones(Ports& ports, Clock& clock) {
  constexpr uint32_t kTimerClockHz = 1190000;
  WaitTicks(clock, 1);
  ports.Out(0x43, 0xB6);  // channel 2, low then high byte, mode 3
  for (int i = 0; i < 6; ++i) {
    const uint32_t divisor = kTimerClockHz / (200u << i);
    ports.Out(0x42, static_cast<uint8_t>(divisor & 0xFF));
    ports.Out(0x42, static_cast<uint8_t>(divisor >> 8));
    ports.Out(0x61, static_cast<uint8_t>(ports.In(0x61) | 0x03));
    WaitTicks(clock, 1);
  }
  ports.Out(0x61, static_cast<uint8_t>(ports.In(0x61) & ~0x03));
}

// Six tones through the real timer, the real clock and SDL's disk audio driver, which
// writes what it plays to a file, pacing itself at one buffer per buffer's duration.
TEST(SdlSpeakerTest, SixTonesOfOneTickEachAreHeardAtTheirPitches) {
  const std::string path = TempPath("effect9");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "11", 1);  // ms per 512-sample buffer, about real time
  {
    MonotonicClock clock;
    Ports ports;
    SdlSpeaker speaker;
    virt::Board board(ports, clock, speaker);
    PlaySixRisingTones(ports, clock);
  }
  const std::vector<int16_t> samples = ReadSamples(path);
  std::remove(path.c_str());
  ASSERT_GT(samples.size(), 0.2 * kRate) << "the disk driver wrote no sound";

  const std::vector<ToneSegment> segments = ToneSegments(samples);
  ASSERT_EQ(segments.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    const double hz = 200.0 * (1 << i);
    EXPECT_EQ(segments[i].octave, i);
    EXPECT_NEAR(segments[i].hz(), hz, 0.03 * hz) << "tone " << i;
    // One tick is 54.9 ms; a tone changes only between 11.6 ms buffers.
    EXPECT_GT(segments[i].seconds(), 0.030) << "tone " << i;
    EXPECT_LT(segments[i].seconds(), 0.100) << "tone " << i;
  }
}

// Without a sound card ALSA reports its failure on stderr unless told not to.
TEST(SdlSpeakerTest, AnAudioStackWithoutOutputStaysSilentAndPrintsNothing) {
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  ::testing::internal::CaptureStderr();
  {
    SdlSpeaker speaker;
    speaker.Tone(440.0);
    speaker.Tone(880.0);
    speaker.Silence();
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace pc::sdl
