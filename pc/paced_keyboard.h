#pragma once

// A keyboard polled once per step of a long loop (a conversion polls after every byte)
// that asks the keyboard behind it only about every kPollIntervalNanos of the clock: the
// polls in between find no key and cost a decrement. It never loses a key, and sees one
// at most about 2 * kPollIntervalNanos after the keyboard behind it has it.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "pc/clock.h"
#include "pc/keyboard.h"

namespace pc {

class PacedKeyboard final : public Keyboard {
 public:
  static constexpr int64_t kPollIntervalNanos = 100'000;
  // The longest run of polls passed over without asking, however fast they come.
  static constexpr uint32_t kMostSkippedPolls = 1u << 20;

  PacedKeyboard(Keyboard& keys, Clock& clock) : keys_(keys), clock_(clock) {}

  std::optional<Key> Poll() override;
  std::optional<Key> Wait() override { return keys_.Wait(); }

 private:
  // The steps whose polls would be passed over run as one range, without a poll between
  // them; then the poll that asks.
  bool RunSteps(size_t count, StepRange range) override;

  Keyboard& keys_;
  Clock& clock_;
  int64_t last_ask_ = 0;  // when the keyboard behind was last asked
  uint32_t run_ = 0;      // how many polls to pass over after the next empty ask
  uint32_t quiet_polls_ = 0;
};

}  // namespace pc
