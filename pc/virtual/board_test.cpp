/*
 * Drives a Board purely through port writes and compares the calls its speaker received with an
 * expected list. Since the list must match in full, a repeated tone or a needless silence fails a
 * case just as a missing one does. A separate test reads port 61h and timer channel 1 back through
 * the ports.
 */
#include "pc/virtual/board.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "pc/headless/fake_clock.h"
#include "pc/headless/recording_speaker.h"
#include "pc/ports.h"

namespace pc::virt {
namespace {

constexpr uint16_t kChannel2 = 0x42;
// The cases' command bytes split as channel, access, mode: B6h is 10 11 011 0, channel 2, low then
// high byte, mode 3. B0h differs only in its mode, 0, and 80h has access bits 00, which latch
// channel 2.
constexpr uint16_t kCommand = 0x43;
constexpr uint16_t kPortB = 0x61;

struct Write {
  uint16_t port;
  uint8_t value;
};

struct SpeakerCase {
  std::string name;
  std::vector<Write> writes;
  // The expected tones are written as the same division the board does, so the doubles can be
  // compared exactly.
  std::vector<double> told;  // tones in Hz, 0 for silence
};

// 5950 is 173Eh, 2975 is 0B9Fh.
const SpeakerCase kSpeakerCases[] = {
    {"SoundsOnlyWithGateAndDataBits",
     {{kCommand, 0xB6},
      {kChannel2, 0x3E},
      {kChannel2, 0x17},
      {kPortB, 0x01},
      {kPortB, 0x03},
      {kPortB, 0x02},
      {kPortB, 0x03},
      {kPortB, 0x00}},
     {1193182.0 / 5950, 0, 1193182.0 / 5950, 0}},
    {"NewDivisorSoundsOnceItsHighByteIsWritten",
     {{kCommand, 0xB6},
      {kChannel2, 0x3E},
      {kChannel2, 0x17},
      {kPortB, 0x03},
      {kChannel2, 0x9F},
      {kChannel2, 0x0B}},
     {1193182.0 / 5950, 1193182.0 / 2975}},
    {"ZeroDivisorIs65536",
     {{kCommand, 0xB6}, {kChannel2, 0x00}, {kChannel2, 0x00}, {kPortB, 0x03}},
     {1193182.0 / 65536}},
    {"ControlWordSilencesUntilTheNextCount",
     {{kPortB, 0x03},
      {kCommand, 0xB6},
      {kChannel2, 0x3E},
      {kChannel2, 0x17},
      {kCommand, 0xB6},
      {kChannel2, 0x3E},
      {kChannel2, 0x17}},
     {1193182.0 / 5950, 0, 1193182.0 / 5950}},
    {"LatchAndOtherBitsLeaveTheToneAlone",
     {{kCommand, 0xB6},
      {kChannel2, 0x3E},
      {kChannel2, 0x17},
      {kPortB, 0x03},
      {kCommand, 0x80},
      {kPortB, 0xF3}},
     {1193182.0 / 5950}},
    {"OneShotModeNeverSounds",
     {{kCommand, 0xB0}, {kChannel2, 0x3E}, {kChannel2, 0x17}, {kPortB, 0x03}},
     {}},
};

// GoogleTest finds this by its name and prints the case's name in place of its raw bytes.
void PrintTo(const SpeakerCase& c, std::ostream* out) { *out << c.name; }

class BoardSpeakerTest : public ::testing::TestWithParam<SpeakerCase> {};

TEST_P(BoardSpeakerTest, TellsTheSpeakerWhatChannel2AndPort61hMake) {
  headless::FakeClock clock;
  Ports ports;
  headless::RecordingSpeaker speaker(clock);
  Board board(ports, clock, speaker);
  for (const Write& write : GetParam().writes) ports.Out(write.port, write.value);
  std::vector<double> told;
  for (const auto& event : speaker.events) told.push_back(event.hz);
  EXPECT_EQ(told, GetParam().told);
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, BoardSpeakerTest, ::testing::ValuesIn(kSpeakerCases),
                         [](const auto& test) { return test.param.name; });

TEST(BoardTest, Port61hReadsBackAsWrittenAndChannel1IsThere) {
  headless::FakeClock clock;
  Ports ports;
  headless::RecordingSpeaker speaker(clock);
  Board board(ports, clock, speaker);
  // 5Ch clears the two speaker bits that F3h set, and the upper bits must come back as well
  // although the board does not act on them.
  for (const uint8_t value : std::initializer_list<uint8_t>{0x00, 0xF3, 0x5C, 0xFF}) {
    ports.Out(kPortB, value);
    EXPECT_EQ(ports.In(kPortB), value);
  }
  ports.Out(kCommand, 0x74);  // channel 1, low then high, mode 2
  ports.Out(0x41, 0x12);
  ports.Out(0x41, 0x00);
  // 40h is 01 00 000 0, a latch of channel 1; the count 0012h then comes out low byte first, as it
  // went in.
  ports.Out(kCommand, 0x40);
  EXPECT_EQ(ports.In(0x41), 0x12);
  EXPECT_EQ(ports.In(0x41), 0x00);
}

}  // namespace
}  // namespace pc::virt
