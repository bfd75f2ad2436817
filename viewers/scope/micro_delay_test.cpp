/*
 * Checks MicroDelay on a headless machine by the port accesses it makes, the simulated time it
 * takes and the state it leaves in the timer. Port values a test needs beforehand are written
 * before the log starts, so they stay out of the comparison.
 */
#include "viewers/scope/micro_delay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "pc/clock.h"
#include "pc/headless/headless_machine.h"
#include "pc/virtual/pit_channel.h"

namespace scope {
namespace {

using Access = pc::Ports::Access;

// The first nanosecond at which `clocks` timer input clocks have passed.
int64_t NanosOfClocks(int64_t clocks) {
  // Adding kPitHz - 1 rounds the division up: at 1,193,182 Hz, 4 clocks last about 3352.4 ns and
  // give 3353.
  return (clocks * 1'000'000'000 + pc::Clock::kPitHz - 1) / pc::Clock::kPitHz;
}

class MicroDelayTest : public ::testing::Test {
 protected:
  // The clock has to move on as it is read, or the busy-wait would never see the counter run past
  // 0.
  MicroDelayTest() { hm.clock.set_step_per_read(kStep); }

  static constexpr int64_t kStep = 100;  // nanoseconds per look at the clock

 public:  // the machine, which the tests reach as it is
  pc::headless::HeadlessMachine hm;
};

TEST_F(MicroDelayTest, ProgramsBothChannelsAndWaitsUntilChannel2RunsPastZero) {
  struct Case {
    uint16_t n;
    uint16_t count;
    uint8_t port_b_before;
  };
  // The counts are n * 25 / 21 rounded down: 3 gives 75 / 21 = 3, and 27500 gives 32738, the
  // largest count. The port values have bit 0 clear or set beside bits that must survive: 0x03 is
  // written back as 0x02, then as 0x03.
  const Case cases[] = {{3, 3, 0x00}, {27500, 32738, 0xF2}, {1, 1, 0x03}, {21, 25, 0x02}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    hm.ports.Out(0x61, c.port_b_before);
    hm.ports.StartLog();
    const int64_t start = hm.clock.now();
    MicroDelay(hm.ports, c.n);
    const int64_t waited = hm.clock.now() - start;
    const std::vector<Access> log = hm.ports.TakeLog();

    const uint8_t gate_off = c.port_b_before & ~1;
    const std::vector<Access> set_up = {
        {false, 0x61, c.port_b_before},
        {true, 0x61, gate_off},
        {true, 0x43, 0xB0},
        {true, 0x42, static_cast<uint8_t>(c.count & 0xFF)},
        {true, 0x42, static_cast<uint8_t>(c.count >> 8)},
        {true, 0x43, 0x36},
        {true, 0x40, 0},
        {true, 0x40, 0},
        {false, 0x61, gate_off},
        {true, 0x61, static_cast<uint8_t>(gate_off | 1)},
    };
    ASSERT_GT(log.size(), set_up.size());
    EXPECT_EQ(std::vector<Access>(log.begin(), log.begin() + set_up.size()), set_up);
    // Then latch, low, high, until the top bit of the count is set.
    const size_t loop = log.size() - set_up.size();
    ASSERT_EQ(loop % 3, 0u);
    for (size_t i = set_up.size(); i < log.size(); i += 3) {
      EXPECT_EQ(log[i], (Access{true, 0x43, 0x80}));
      EXPECT_EQ(log[i + 1].port, 0x42);
      EXPECT_EQ(log[i + 2].port, 0x42);
      const bool last = i + 3 == log.size();
      EXPECT_EQ((log[i + 2].value & 0x80) != 0, last) << i;
    }
    EXPECT_EQ(hm.ports.In(0x61), gate_off | 1);
    // Counting from `count` past 0 takes count + 1 clocks after the gate rose.
    EXPECT_GE(waited, NanosOfClocks(c.count + 1));
    // For n = 3 the wait must be at least 3353 ns and less than 5353 ns; the 20 steps leave room
    // for the set-up and the last look at the counter.
    EXPECT_LT(waited, NanosOfClocks(c.count + 1) + 20 * kStep);
  }
}

TEST_F(MicroDelayTest, AboveTheBoundItReturnsAtOnceWithoutTouchingAPort) {
  for (const uint16_t n : std::initializer_list<uint16_t>{27501, 40000, 65535}) {
    hm.ports.StartLog();
    const int64_t start = hm.clock.now();
    MicroDelay(hm.ports, n);
    EXPECT_TRUE(hm.ports.TakeLog().empty()) << n;
    EXPECT_EQ(hm.clock.now(), start) << n;
  }
}

TEST_F(MicroDelayTest, LeavesTheSystemTickInMode3WithReload65536) {
  // Mode 2 with reload 0x03E8 = 1000 differs from the system tick in both mode and divisor, so the
  // checks below cannot pass on a channel left alone.
  hm.ports.Out(0x43, 0x34);  // channel 0, low then high, mode 2
  hm.ports.Out(0x40, 0xE8);
  hm.ports.Out(0x40, 0x03);
  ASSERT_EQ(hm.board().pit().channel(0).divisor(), 1000u);
  MicroDelay(hm.ports, 3);
  pc::virt::PitChannel& channel0 = hm.board().pit().channel(0);
  EXPECT_EQ(channel0.mode(), pc::virt::CountMode::kSquareWave);
  EXPECT_TRUE(channel0.loaded());
  EXPECT_EQ(channel0.divisor(), 65536u);
  EXPECT_EQ(hm.board().pit().speaker_channel().mode(),
            pc::virt::CountMode::kInterruptOnTerminalCount);
}

}  // namespace
}  // namespace scope
