#include "pc/paced_keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pc/headless/fake_clock.h"
#include "pc/headless/scripted_keyboard.h"

namespace pc {
namespace {

constexpr int64_t kInterval = PacedKeyboard::kPollIntervalNanos;

// A key that is there from a moment of the clock on; counts how often it is asked.
class KeyFromTime final : public Keyboard {
 public:
  KeyFromTime(headless::FakeClock& clock, int64_t from) : clock_(clock), from_(from) {}
  std::optional<Key> Poll() override {
    ++asks;
    if (clock_.now() < from_ || taken_) return std::nullopt;
    taken_ = true;
    return Key::Char(keys::kEsc);
  }
  std::optional<Key> Wait() override { return std::nullopt; }
  long asks = 0;

 private:
  headless::FakeClock& clock_;
  int64_t from_;
  bool taken_ = false;
};

// However fast or slow the caller polls, a key is seen within about two intervals of
// the clock after it came, and the keyboard behind is asked far less often than polled.
TEST(PacedKeyboardTest, AKeyIsSeenWithinTwoIntervalsAtAnyPollRate) {
  for (const int64_t nanos_per_poll : {1, 3, 20, 1000, 50'000, 2'000'000}) {
    SCOPED_TRACE(nanos_per_poll);
    headless::FakeClock clock;
    const int64_t arrival = 50 * kInterval + 12'345;
    KeyFromTime keys(clock, arrival);
    PacedKeyboard paced(keys, clock);
    long polls = 0;
    while (!paced.Poll()) {
      clock.Advance(nanos_per_poll);
      ++polls;
      ASSERT_LT(clock.now(), arrival + 100 * kInterval) << "the key was never seen";
    }
    EXPECT_GE(clock.now(), arrival);
    EXPECT_LE(clock.now() - arrival, 2 * kInterval + nanos_per_poll);
    if (nanos_per_poll < kInterval / 100) {
      EXPECT_LT(keys.asks * 50, polls) << "fast polls are passed over";
    } else if (nanos_per_poll >= kInterval) {
      EXPECT_GE(keys.asks, polls - 1) << "slow polls are asked (but the first few)";
    }
  }
}

// With a clock that stands still, the runs of polls passed over grow only to their cap:
// the keyboard behind is still asked at least once every kMostSkippedPolls + 1 polls.
TEST(PacedKeyboardTest, AStillClockStillGetsTheKeyboardAsked) {
  headless::FakeClock clock;
  KeyFromTime keys(clock, 1);  // never there
  PacedKeyboard paced(keys, clock);
  long longest_gap = 0;
  long since_ask = 0;
  long asked = keys.asks;
  for (long i = 0; i < 5 * long{PacedKeyboard::kMostSkippedPolls}; ++i) {
    paced.Poll();
    ++since_ask;
    if (keys.asks != asked) {
      asked = keys.asks;
      longest_gap = std::max(longest_gap, since_ask);
      since_ask = 0;
    }
  }
  EXPECT_EQ(longest_gap, long{PacedKeyboard::kMostSkippedPolls} + 1);
}

// The ranges cover every step once and in order, each run ending in a poll, and the run
// stops right after the step whose poll found Esc. Where the steps come much faster than
// the interval, they run in long ranges: the fast path a per-byte loop takes.
TEST(PacedKeyboardTest, RunPolledDoesEveryStepOnceAndStopsAtEsc) {
  const struct {
    int64_t nanos_per_step;
    size_t steps;
    int64_t esc_at;  // when Esc comes; past the run for none
  } cases[] = {{1, 100'000, 40 * kInterval},
               {1, 100'000, 1'000'000'000},
               {250, 300'000, 40 * kInterval},
               {5'000, 3'000, 30 * kInterval},
               {0, 4'000'000, 0},
               {3 * kInterval, 50, 10 * kInterval}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nanos_per_step << " ns a step, Esc at " << c.esc_at);
    headless::FakeClock clock;
    KeyFromTime keys(clock, c.esc_at);
    PacedKeyboard paced(keys, clock);
    Keyboard& keyboard = paced;  // as a program holds it
    std::vector<size_t> done;
    size_t ranges = 0;
    const bool finished = keyboard.RunPolled(c.steps, [&](size_t begin, size_t end) {
      EXPECT_LT(begin, end);
      ++ranges;
      for (size_t i = begin; i < end; ++i) {
        done.push_back(i);
        clock.Advance(c.nanos_per_step);
      }
    });
    for (size_t i = 0; i < done.size(); ++i) ASSERT_EQ(done[i], i);
    const bool esc_in_time = c.esc_at < static_cast<int64_t>(c.steps) * c.nanos_per_step ||
                             (c.nanos_per_step == 0 && c.esc_at == 0);
    EXPECT_EQ(finished, !esc_in_time);
    if (finished) {
      EXPECT_EQ(done.size(), c.steps);
    } else {
      EXPECT_GE(clock.now(), c.esc_at);
      EXPECT_LE(clock.now() - c.esc_at, 2 * kInterval + c.nanos_per_step);
    }
    if (c.nanos_per_step < kInterval / 100 && done.size() > 1000) {
      EXPECT_LT(ranges * 50, done.size()) << "fast steps run in long ranges";
    } else if (c.nanos_per_step >= 2 * kInterval) {
      EXPECT_EQ(ranges, done.size()) << "slow steps are asked each";
    }
  }
}

// RunPolled asks the keyboard behind after the same steps as a Poll after every step
// would, however the steps are cut into loops: the polls it passes over are counted down
// as Poll counts them, and carried from one loop to the next.
TEST(PacedKeyboardTest, RunPolledAsksAfterTheStepsPollingEachStepWould) {
  const std::vector<size_t> loops = {1, 5, 4096, 77, 3, 20'000, 1, 1, 9'999, 130'000, 2};
  size_t total = 0;
  for (const size_t steps : loops) total += steps;
  for (const int64_t nanos_per_step : {0, 1, 250, 5'000, 80'000, 300'000}) {
    SCOPED_TRACE(nanos_per_step);
    std::vector<size_t> polled_asks;  // the steps after which the keyboard behind was asked
    {
      headless::FakeClock clock;
      KeyFromTime keys(clock, INT64_MAX);
      PacedKeyboard paced(keys, clock);
      for (size_t step = 0; step < total; ++step) {
        clock.Advance(nanos_per_step);
        const long asked = keys.asks;
        paced.Poll();
        if (keys.asks != asked) polled_asks.push_back(step);
      }
    }
    std::vector<size_t> run_asks;
    headless::FakeClock clock;
    KeyFromTime keys(clock, INT64_MAX);
    PacedKeyboard paced(keys, clock);
    size_t done = 0;
    long asked = 0;
    const auto note_ask = [&] {
      if (keys.asks != asked) run_asks.push_back(done - 1);
      asked = keys.asks;
    };
    for (const size_t steps : loops) {
      ASSERT_TRUE(paced.RunPolled(steps, [&](size_t begin, size_t end) {
        note_ask();
        done += end - begin;
        clock.Advance(static_cast<int64_t>(end - begin) * nanos_per_step);
      }));
      note_ask();
    }
    ASSERT_EQ(done, total);
    EXPECT_EQ(run_asks, polled_asks);
    EXPECT_GT(polled_asks.size(), 3u);
  }
}

// On any other keyboard the loop polls after every step: the program's own account of
// a poll per byte, which the tests' scripted keys count on.
TEST(PacedKeyboardTest, RunPolledAsksEveryPollOfAnyOtherKeyboard) {
  headless::ScriptedKeyboard keys;
  keys.TypeAfterPolls(9, "x\x1b");
  size_t steps = 0;
  EXPECT_FALSE(keys.RunPolled(100, [&](size_t begin, size_t end) { steps += end - begin; }));
  EXPECT_EQ(steps, 11u);
  EXPECT_EQ(keys.polls(), 11);
}

}  // namespace
}  // namespace pc
