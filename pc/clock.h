#pragma once

#include <cstdint>

namespace pc {

// Time as the programs see it: the BIOS tick count (about 18.2 Hz) and, for the timer
// chip, a nanosecond count. Both come from one monotonic source.
class Clock {
 public:
  virtual ~Clock() = default;

  // Nanoseconds since an arbitrary start; never goes back.
  virtual int64_t Nanos() = 0;

  // Lets time pass while a program busy-waits for `nanos`: the real clock sleeps, the
  // fake clock jumps there. Returns at once when that time has already come.
  virtual void WaitUntil(int64_t nanos) = 0;

  // The PIT input clock (1193182 Hz) divided by 65536: the BIOS tick rate, 18.2065 Hz.
  static constexpr int64_t kPitHz = 1193182;
  static constexpr int64_t kTickDivisor = 65536;

  // The BIOS tick count at 40h:6Ch, counted from the clock's start.
  uint32_t BiosTicks() { return static_cast<uint32_t>(TickAt(Nanos())); }

  // The nanosecond at which tick `tick` begins.
  static int64_t TickStart(int64_t tick) {
    return static_cast<int64_t>((static_cast<__int128>(tick) * kTickDivisor * 1'000'000'000 +
                                 kPitHz - 1) /
                                kPitHz);
  }
  static int64_t TickAt(int64_t nanos) {
    return static_cast<int64_t>(static_cast<__int128>(nanos) * kPitHz /
                                (static_cast<__int128>(kTickDivisor) * 1'000'000'000));
  }
};

// The host's monotonic clock.
class MonotonicClock final : public Clock {
 public:
  MonotonicClock();
  int64_t Nanos() override;
  void WaitUntil(int64_t nanos) override;

 private:
  int64_t start_;
};

// The host's clock for a program nobody watches (pipe mode): it keeps real time, but a
// wait passes at once and time jumps over it, so effects and animations take no time.
class UnwaitedClock final : public Clock {
 public:
  int64_t Nanos() override;
  void WaitUntil(int64_t nanos) override;

 private:
  MonotonicClock real_;
  int64_t skipped_ = 0;  // the waits passed over so far
};

}  // namespace pc
