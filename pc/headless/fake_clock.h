#pragma once

#include "pc/clock.h"

namespace pc::headless {

// A clock for tests: time stands still until a program waits, then jumps to the end of
// the wait. `step_per_read` lets a loop that only reads the time (a timer latch loop)
// see it move: each Nanos() call then adds that many nanoseconds.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(int64_t step_per_read = 0) : step_per_read_(step_per_read) {}

  int64_t Nanos() override {
    const int64_t now = now_;
    now_ += step_per_read_;
    return now;
  }
  void WaitUntil(int64_t nanos) override {
    if (nanos > now_) now_ = nanos;
  }

  void Advance(int64_t nanos) { now_ += nanos; }
  int64_t now() const { return now_; }
  void set_step_per_read(int64_t step) { step_per_read_ = step; }

 private:
  int64_t now_ = 0;
  int64_t step_per_read_;
};

}  // namespace pc::headless
