#include "pc/clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace pc {
namespace {

// Before(t) says "still to come" only when the exact clock read just before it was short
// of t, and "come" only when the exact clock read just after it has reached t: for times
// long past, close on either side of now (within the coarse clock's tick) and far ahead.
template <typename TestedClock>
void ExpectBeforeAgreesWithNanos() {
  TestedClock clock;
  int to_come = 0;
  int come = 0;
  for (int round = 0; round < 400; ++round) {
    const int64_t offset = (round % 40 - 20) * int64_t{500'000};  // -10 ms to +9.5 ms
    for (const int64_t t : {int64_t{-1'000'000'000}, clock.Nanos() + offset,
                            clock.Nanos() + int64_t{60'000'000'000}}) {
      const int64_t earlier = clock.Nanos();
      const bool before = clock.Before(t);
      const int64_t later = clock.Nanos();
      if (before) {
        ASSERT_LT(earlier, t) << "round " << round;
        ++to_come;
      } else {
        ASSERT_GE(later, t) << "round " << round;
        ++come;
      }
    }
  }
  EXPECT_GE(to_come, 400);  // every time a minute ahead at least
  EXPECT_GE(come, 400);     // every time long past at least
}

TEST(ClockTest, BeforeAgreesWithTheExactClock) {
  ExpectBeforeAgreesWithNanos<MonotonicClock>();
  ExpectBeforeAgreesWithNanos<UnwaitedClock>();
}

// The unwaited clock's time jumps over a wait, and Before follows it there.
TEST(ClockTest, AnUnwaitedClockIsPastAWaitAtOnce) {
  UnwaitedClock clock;
  const int64_t later = clock.Nanos() + int64_t{3'600'000'000'000};
  EXPECT_TRUE(clock.Before(later));
  clock.WaitUntil(later);
  EXPECT_FALSE(clock.Before(later));
  EXPECT_TRUE(clock.Before(later + int64_t{60'000'000'000}));
}

}  // namespace
}  // namespace pc
