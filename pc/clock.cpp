/*
 * One clock counts nanoseconds from its construction and really sleeps; the other adds each wait
 * to its reading and returns at once.
 */
#include "pc/clock.h"

#include <ctime>

namespace pc {
namespace {

int64_t HostNanos() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

MonotonicClock::MonotonicClock() : start_(HostNanos()) {}

int64_t MonotonicClock::Nanos() { return HostNanos() - start_; }

void MonotonicClock::WaitUntil(int64_t nanos) {
  const int64_t when = start_ + nanos;
  timespec ts{static_cast<time_t>(when / 1'000'000'000), static_cast<long>(when % 1'000'000'000)};
  // The deadline is absolute, so sleeping again after a signal does not lengthen the wait.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
  }
}

int64_t UnwaitedClock::Nanos() { return real_.Nanos() + skipped_; }

void UnwaitedClock::WaitUntil(int64_t nanos) {
  const int64_t now = Nanos();
  // At 100, waiting for 250 skips 150; a past time skips nothing.
  if (nanos > now) skipped_ += nanos - now;
}

}  // namespace pc
