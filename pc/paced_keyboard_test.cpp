#include "pc/paced_keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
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
// stops right after the step whose poll found Esc.
TEST(PacedKeyboardTest, RunPolledDoesEveryStepOnceAndStopsAtEsc) {
  const struct {
    int64_t nanos_per_step;
    size_t steps;
    int64_t esc_at;  // when Esc comes; past the run for none
  } cases[] = {{1, 100'000, 40 * kInterval}, {1, 100'000, 1'000'000'000},
               {5'000, 3'000, 30 * kInterval}, {0, 4'000'000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nanos_per_step);
    headless::FakeClock clock;
    KeyFromTime keys(clock, c.esc_at);
    PacedKeyboard paced(keys, clock);
    std::vector<size_t> done;
    const bool finished = paced.RunPolled(c.steps, [&](size_t begin, size_t end) {
      EXPECT_LT(begin, end);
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
      EXPECT_LE(clock.now() - c.esc_at, 2 * kInterval + c.nanos_per_step);
    }
  }
}

// On any other keyboard the loop polls after every step: the program's own account of
// a poll per byte, which the tests' scripted keys count on.
TEST(PacedKeyboardTest, RunPolledAsksEveryPollOfAnyOtherKeyboard) {
  headless::ScriptedKeyboard keys;
  keys.TypeAfterPolls(9, "x\x1b");
  size_t steps = 0;
  EXPECT_FALSE(RunPolled(keys, 100, [&](size_t begin, size_t end) { steps += end - begin; }));
  EXPECT_EQ(steps, 11u);
  EXPECT_EQ(keys.polls(), 11);
}

}  // namespace
}  // namespace pc
