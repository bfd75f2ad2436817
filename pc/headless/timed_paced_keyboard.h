#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "pc/headless/fake_clock.h"
#include "pc/keyboard.h"
#include "pc/paced_keyboard.h"

namespace pc::headless {

// The converters' keyboard as their host builds it, a PacedKeyboard in front of the
// keys, on a fake clock that moves as a program works: every poll and every step of a
// polled loop takes `nanos_per_step`. The pacing, its fast path included, is the
// PacedKeyboard's own; only the passing of time is the test's.
class TimedPacedKeyboard final : public Keyboard {
 public:
  TimedPacedKeyboard(Keyboard& keys, FakeClock& clock, int64_t nanos_per_step)
      : paced_(keys, clock), clock_(clock), nanos_per_step_(nanos_per_step) {}

  std::optional<Key> Poll() override {
    clock_.Advance(nanos_per_step_);
    return paced_.Poll();
  }
  std::optional<Key> Wait() override { return paced_.Wait(); }

 private:
  bool RunSteps(size_t count, StepRange range) override {
    return paced_.RunPolled(count, [&](size_t begin, size_t end) {
      range(begin, end);
      clock_.Advance(static_cast<int64_t>(end - begin) * nanos_per_step_);
    });
  }

  PacedKeyboard paced_;
  FakeClock& clock_;
  int64_t nanos_per_step_;
};

}  // namespace pc::headless
