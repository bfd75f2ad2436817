#pragma once

// A keyboard polled once per step of a long loop (a conversion polls after every byte)
// that asks the keyboard behind it only about every kPollIntervalNanos of the clock: the
// polls in between find no key and cost a decrement. It never loses a key, and sees one
// at most about 2 * kPollIntervalNanos after the keyboard behind it has it.

#include <algorithm>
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

  // Runs the steps [0, count) through range(begin, end), which does the steps of
  // [begin, end) in order, with a PollForEsc after each step, and stops after the step
  // whose poll found Esc (false). The steps whose polls would be passed over run as one
  // range, without a poll between them.
  template <typename Range>
  bool RunPolled(size_t count, Range&& range) {
    size_t i = 0;
    while (i < count) {
      const size_t quiet = std::min<size_t>(quiet_polls_, count - i);
      quiet_polls_ -= static_cast<uint32_t>(quiet);
      if (quiet == count - i) {
        range(i, count);
        break;
      }
      range(i, i + quiet + 1);
      i += quiet + 1;
      if (PollForEsc()) return false;
    }
    return true;
  }

 private:
  Keyboard& keys_;
  Clock& clock_;
  int64_t last_ask_ = 0;   // when the keyboard behind was last asked
  uint32_t run_ = 0;       // how many polls to pass over after the next empty ask
  uint32_t quiet_polls_ = 0;
};

// Runs the steps [0, count) of a loop that polls for Esc after every step, as
// PacedKeyboard::RunPolled does: paced on a PacedKeyboard, every poll asked on any other.
template <typename Range>
bool RunPolled(Keyboard& keyboard, size_t count, Range&& range) {
  // Once per loop, not per step: a loop is a chunk of thousands of steps.
  if (auto* paced = dynamic_cast<PacedKeyboard*>(&keyboard)) return paced->RunPolled(count, range);
  for (size_t i = 0; i < count; ++i) {
    range(i, i + 1);
    if (keyboard.PollForEsc()) return false;
  }
  return true;
}

}  // namespace pc
