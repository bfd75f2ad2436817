/*
 * Runs the effects on a headless machine and compares the logged port accesses, the speaker's
 * events and the final clock with values worked out from tick starts. The clock is first advanced
 * to a point inside a tick, so the wait for the next edge shows in the results.
 */
#include "common/sound/effects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/clock.h"
#include "pc/headless/headless_machine.h"
#include "pc/ports.h"

namespace sound {
namespace {

using pc::Clock;
using Access = pc::Ports::Access;
using Event = pc::headless::RecordingSpeaker::Event;

// Somewhere inside tick `tick`, away from its edges.
int64_t InsideTick(int64_t tick) { return Clock::TickStart(tick) + 20'000'000; }

// Pins the exact order of port accesses: one command for the whole effect, then two divisor bytes
// and a read and write of port 61h for each note.
TEST(PlayEffectTest, Effect9WritesItsSixDivisorsOneTickEachFromATickEdge) {
  pc::headless::HeadlessMachine headless;
  headless.clock.Advance(InsideTick(7));
  headless.ports.StartLog();
  PlayEffect(headless.machine(), 9);

  // 1190000 / 200, 400, 800, 1600, 3200, 6400, rounded down.
  const uint16_t divisors[] = {5950, 2975, 1487, 743, 371, 185};
  // An entry is true for a write and false for a read, then the port and the byte.
  std::vector<Access> expected_log = {{true, 0x43, 0xB6}};
  std::vector<Event> expected_tones;
  int64_t tick = 8;  // the first tick edge after the start
  // The first read of port 61h gives 0; later notes read back 3, because the speaker stays on
  // between notes.
  uint8_t port_b = 0x00;
  for (const uint16_t divisor : divisors) {
    expected_log.push_back({true, 0x42, static_cast<uint8_t>(divisor & 0xFF)});
    expected_log.push_back({true, 0x42, static_cast<uint8_t>(divisor >> 8)});
    expected_log.push_back({false, 0x61, port_b});
    expected_log.push_back({true, 0x61, 0x03});
    port_b = 0x03;
    // The tone follows from the timer's real input clock, not the one the divisor was computed
    // with: 1193182 / 5950 is about 200.53 Hz, not 200.
    expected_tones.push_back({Clock::TickStart(tick++), 1193182.0 / divisor});
  }
  expected_log.push_back({false, 0x61, 0x03});
  expected_log.push_back({true, 0x61, 0x00});
  // A frequency of 0 marks the silence after the last note.
  expected_tones.push_back({Clock::TickStart(tick), 0.0});

  EXPECT_EQ(headless.ports.TakeLog(), expected_log);
  EXPECT_EQ(headless.speaker.events, expected_tones);
  // Six notes of one tick each, from the edge at tick 8, end at tick 14.
  EXPECT_EQ(headless.clock.now(), Clock::TickStart(14));
}

TEST(PlayEffectTest, EveryEffectPlaysItsNotesNearTheirFrequencyForTheirTicks) {
  struct Note {
    double hz;
    int ticks;
  };
  struct Case {
    int effect;
    std::vector<Note> notes;
  };
  // The notes are written out again here instead of taken from the code under test, so a changed
  // table entry fails.
  const Case cases[] = {
      {1, {{100, 5}}},
      {2, {{200, 5}}},
      {3, {{400, 5}}},
      {4, {{800, 5}}},
      {5, {{1600, 5}}},
      {6, {{659, 1}, {523, 1}, {659, 1}, {523, 1}}},
      {7,
       {{300, 1},
        {350, 1},
        {400, 1},
        {450, 1},
        {500, 1},
        {550, 1},
        {600, 1},
        {650, 1},
        {700, 1},
        {750, 1}}},
      {8, {{1000, 1}, {1100, 1}, {1200, 1}, {1300, 1}, {1400, 1}, {1500, 1}, {1600, 1}, {1700, 1}}},
      {9, {{200, 1}, {400, 1}, {800, 1}, {1600, 1}, {3200, 1}, {6400, 1}}},
      {10, {{220, 1}, {330, 1}, {440, 1}, {660, 1}, {880, 1}, {1319, 1}, {1760, 1}}},
  };
  for (const Case& c : cases) {
    // A new machine for each case keeps events and clock time from carrying over.
    pc::headless::HeadlessMachine headless;
    headless.clock.Advance(InsideTick(3));
    PlayEffect(headless.machine(), c.effect);
    const auto& events = headless.speaker.events;
    // One event for each note and one for the closing silence; the assertion stops before the loop
    // could index past the end.
    ASSERT_EQ(events.size(), c.notes.size() + 1) << "effect " << c.effect;
    int64_t tick = 4;
    for (size_t i = 0; i < c.notes.size(); ++i) {
      EXPECT_EQ(events[i].nanos, Clock::TickStart(tick)) << "effect " << c.effect << " note " << i;
      // The divisor is worked out for a 1190000 Hz clock, so the tone is a little high.
      EXPECT_NEAR(events[i].hz, c.notes[i].hz, c.notes[i].hz * 0.01)
          << "effect " << c.effect << " note " << i;
      // The rounded-down divisor raises the tone further: 6400 Hz gives 185 and about 6449.6 Hz,
      // 0.8 percent high and still within the tolerance.
      tick += c.notes[i].ticks;
    }
    EXPECT_EQ(events.back(), (Event{Clock::TickStart(tick), 0.0})) << "effect " << c.effect;
  }
}

TEST(PlayEffectTest, NumbersOutsideTheTableWaitForOneTickEdgeAndTouchNoPort) {
  // 0 and 11 lie just outside the valid range on either side.
  for (const int effect : {0, 11, 255, -1}) {
    pc::headless::HeadlessMachine headless;
    headless.clock.Advance(InsideTick(5));
    headless.ports.StartLog();
    PlayEffect(headless.machine(), effect);
    EXPECT_EQ(headless.clock.now(), Clock::TickStart(6)) << effect;
    EXPECT_TRUE(headless.ports.TakeLog().empty()) << effect;
    EXPECT_TRUE(headless.speaker.events.empty()) << effect;
  }
}

TEST(WaitTicksTest, WaitsForTheGivenNumberOfTickChanges) {
  struct Case {
    // Start and end are clock times in nanoseconds, not tick numbers.
    int64_t start;
    int ticks;
    int64_t end;
  };
  const Case cases[] = {
      {InsideTick(3), 1, Clock::TickStart(4)},        // the first wait is up to one tick
      {Clock::TickStart(3), 1, Clock::TickStart(4)},  // at an edge, a whole tick
      {InsideTick(3), 3, Clock::TickStart(6)},
      {InsideTick(255), 1, Clock::TickStart(256)},  // the low byte wraps to 0
      {InsideTick(3), 0, InsideTick(3)},
      {InsideTick(3), -4, InsideTick(3)},
  };
  for (const Case& c : cases) {
    pc::headless::HeadlessMachine headless;
    headless.clock.Advance(c.start);
    WaitTicks(headless.machine(), c.ticks);
    // For 0 and negative counts the clock must not move at all.
    EXPECT_EQ(headless.clock.now(), c.end) << c.start << " + " << c.ticks << " ticks";
  }
}

}  // namespace
}  // namespace sound
