#include "pc/clock.h"

#include <ctime>

namespace pc {
namespace {

int64_t HostNanos(clockid_t clock = CLOCK_MONOTONIC) {
  timespec ts;
  clock_gettime(clock, &ts);
  return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

// The coarse clock's step; a host without one has every reading exact.
int64_t CoarseTick() {
  timespec ts;
  if (clock_getres(CLOCK_MONOTONIC_COARSE, &ts) != 0) return -1;
  return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

MonotonicClock::MonotonicClock() : start_(HostNanos()), coarse_tick_(CoarseTick()) {}

int64_t MonotonicClock::Nanos() { return HostNanos() - start_; }

bool MonotonicClock::Before(int64_t nanos) {
  // The coarse clock is the exact one as of the kernel's last tick: never ahead of it,
  // and at most a tick behind.
  if (coarse_tick_ >= 0 && HostNanos(CLOCK_MONOTONIC_COARSE) - start_ + coarse_tick_ < nanos) {
    return true;
  }
  return Nanos() < nanos;
}

void MonotonicClock::WaitUntil(int64_t nanos) {
  const int64_t when = start_ + nanos;
  timespec ts{static_cast<time_t>(when / 1'000'000'000), static_cast<long>(when % 1'000'000'000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
  }
}

int64_t UnwaitedClock::Nanos() { return real_.Nanos() + skipped_; }

void UnwaitedClock::WaitUntil(int64_t nanos) {
  const int64_t now = Nanos();
  if (nanos > now) skipped_ += nanos - now;
}

}  // namespace pc
