#include "pc/virtual/pit.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "pc/headless/fake_clock.h"
#include "pc/headless/recording_speaker.h"
#include "pc/ports.h"
#include "pc/virtual/board.h"

namespace pc::virt {
namespace {

constexpr uint16_t kChannel0 = 0x40;
constexpr uint16_t kChannel2 = 0x42;
constexpr uint16_t kCommand = 0x43;
constexpr uint16_t kPortB = 0x61;

// The first nanosecond at which `clocks` input clocks have passed.
int64_t NanosOfClocks(int64_t clocks) {
  return (clocks * 1'000'000'000 + Clock::kPitHz - 1) / Clock::kPitHz;
}

class PitTest : public ::testing::Test {
 protected:
  void Out(uint16_t port, uint8_t value) { ports.Out(port, value); }
  void WriteCount(uint16_t port, uint16_t count) {
    Out(port, count & 0xFF);
    Out(port, count >> 8);
  }
  uint16_t LatchAndRead(uint8_t latch_command, uint16_t port) {
    Out(kCommand, latch_command);
    const uint8_t low = ports.In(port);
    return static_cast<uint16_t>(low | ports.In(port) << 8);
  }
  uint16_t ReadChannel2() { return LatchAndRead(0x80, kChannel2); }
  // Moves the clock to `clocks` input clocks after `origin`.
  void At(int64_t origin, int64_t clocks) { clock.WaitUntil(origin + NanosOfClocks(clocks)); }
  // Channel 2 as the scope's delay sets it up: gate off, mode 0 with `count`, channel 0
  // back to mode 3 with 65536, gate on. Returns the nanosecond of the gate's rise.
  int64_t StartOneShot(uint16_t count) {
    Out(kPortB, ports.In(kPortB) & ~0x01);
    Out(kCommand, 0xB0);
    WriteCount(kChannel2, count);
    Out(kCommand, 0x36);
    WriteCount(kChannel0, 0);
    const uint8_t port_b = ports.In(kPortB);
    const int64_t rise = clock.now();
    Out(kPortB, port_b | 0x01);
    return rise;
  }

 public:  // the machine's parts, which the tests reach as they are
  headless::FakeClock clock;
  Ports ports;
  headless::RecordingSpeaker speaker{clock};
  Board board{ports, clock, speaker};
};

TEST_F(PitTest, OneShotCountsDownFromTheWrittenCountAndWrapsPastZero) {
  clock.Advance(1'000'000);
  const int64_t rise = StartOneShot(0x1234);
  struct Case {
    int64_t clocks;
    uint16_t count;
    bool output;
  };
  const Case cases[] = {
      {0, 0x1234, false},      {1, 0x1233, false},     {0x1000, 0x0234, false},
      {0x1233, 0x0001, false}, {0x1234, 0x0000, true}, {0x1235, 0xFFFF, true},
      {0x9234, 0x8000, true},  {0x9235, 0x7FFF, true}, {0x11234, 0x0000, true},
  };
  for (const Case& c : cases) {
    At(rise, c.clocks);
    EXPECT_EQ(ReadChannel2(), c.count) << "after " << c.clocks << " clocks";
    EXPECT_EQ(board.pit().speaker_channel().Output(clock.Nanos()), c.output)
        << "after " << c.clocks << " clocks";
  }
}

TEST_F(PitTest, LatchLoopOfTheMicrosecondDelayEndsJustAfterTheCountPassesZero) {
  clock.set_step_per_read(50);
  const int64_t rise = StartOneShot(3);
  int polls = 0;
  while ((ReadChannel2() & 0x8000) == 0 && polls < 1000) ++polls;
  // Count 3 passes 0 after 4 input clocks, 3352 ns.
  EXPECT_GE(clock.now() - rise, 3352);
  EXPECT_LT(clock.now() - rise, 3700);
}

TEST_F(PitTest, LatchedCountIsHeldUntilBothBytesAreRead) {
  const int64_t rise = StartOneShot(1000);
  At(rise, 100);
  Out(kCommand, 0x80);
  At(rise, 300);
  Out(kCommand, 0x80);  // ignored: the first latch has not been read yet
  EXPECT_EQ(ports.In(kChannel2), 900 & 0xFF);
  At(rise, 400);
  EXPECT_EQ(ports.In(kChannel2), 900 >> 8);
  // Unlatched reads follow the count again.
  EXPECT_EQ(ports.In(kChannel2), 600 & 0xFF);
  EXPECT_EQ(ports.In(kChannel2), 600 >> 8);
  EXPECT_EQ(ReadChannel2(), 600);
}

TEST_F(PitTest, AccessModesReachTheBytesOfTheCount) {
  struct Case {
    uint8_t control;
    uint8_t written;
    uint32_t divisor;
    uint8_t read;
  };
  const Case cases[] = {
      {0x90, 0x05, 5, 0x05},      // low byte only
      {0xA0, 0x01, 256, 0x01},    // high byte only
      {0x90, 0x00, 65536, 0x00},  // a count of 0 is 65536
  };
  for (const Case& c : cases) {
    Out(kCommand, c.control);
    Out(kChannel2, c.written);
    EXPECT_EQ(board.pit().speaker_channel().divisor(), c.divisor) << int{c.control};
    Out(kCommand, c.control & 0x3F);  // latch channel 2
    EXPECT_EQ(ports.In(kChannel2), c.read) << int{c.control};
  }
}

TEST_F(PitTest, SquareWaveOfZeroZeroReloadsWith65536) {
  Out(kCommand, 0xB6);
  WriteCount(kChannel2, 0);
  const int64_t rise = clock.Nanos();
  Out(kPortB, 0x03);
  EXPECT_EQ(board.pit().speaker_channel().divisor(), 65536u);
  struct Case {
    int64_t clocks;
    uint16_t count;
    bool output;
  };
  const Case cases[] = {
      {0, 0x0000, true},      {1, 0xFFFE, true},      {32767, 0x0002, true},
      {32768, 0x0000, false}, {65535, 0x0002, false}, {65536, 0x0000, true},
  };
  for (const Case& c : cases) {
    At(rise, c.clocks);
    EXPECT_EQ(ReadChannel2(), c.count) << "after " << c.clocks << " clocks";
    EXPECT_EQ(board.pit().speaker_channel().Output(clock.Nanos()), c.output)
        << "after " << c.clocks << " clocks";
  }
}

TEST_F(PitTest, LowGateHoldsChannel2WhileChannel0CountsOn) {
  const int64_t rise = StartOneShot(1000);
  At(rise, 100);
  EXPECT_EQ(ReadChannel2(), 900);
  Out(kPortB, 0x00);
  At(rise, 600);
  EXPECT_EQ(ReadChannel2(), 900);
  const int64_t resume = clock.now();
  Out(kPortB, 0x01);
  At(resume, 100);
  EXPECT_EQ(ReadChannel2(), 800);

  // Channel 0, reprogrammed to mode 3 with 65536 just before `rise`, counts down by two
  // per clock all the while.
  At(rise, 1000);
  EXPECT_EQ(LatchAndRead(0x00, kChannel0), 65536 - 2 * 1000);
}

TEST_F(PitTest, SquareWaveRestartsFromItsReloadWhenTheGateRises) {
  Out(kCommand, 0xB6);
  WriteCount(kChannel2, 1000);
  Out(kPortB, 0x01);
  const int64_t start = clock.Nanos();
  At(start, 600);
  EXPECT_FALSE(board.pit().speaker_channel().Output(clock.Nanos()));
  Out(kPortB, 0x00);
  EXPECT_TRUE(board.pit().speaker_channel().Output(clock.Nanos()));  // low gate: OUT high
  const int64_t rise = clock.Nanos();
  Out(kPortB, 0x01);
  At(rise, 10);
  EXPECT_EQ(ReadChannel2(), 1000 - 20);
  EXPECT_TRUE(board.pit().speaker_channel().Output(clock.Nanos()));
}

}  // namespace
}  // namespace pc::virt
