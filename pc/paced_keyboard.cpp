#include "pc/paced_keyboard.h"

#include <algorithm>

namespace pc {

std::optional<Key> PacedKeyboard::Poll() {
  if (quiet_polls_ != 0) [[likely]] {
    --quiet_polls_;
    return std::nullopt;
  }
  // The run of polls passed over follows the caller's poll rate: it doubles while the
  // asks come much sooner than the interval and halves while they come much later, so
  // the keyboard behind is asked about once an interval whether the caller polls per byte
  // or per chunk.
  const int64_t now = clock_.Nanos();
  const int64_t since = now - last_ask_;
  last_ask_ = now;
  if (since < kPollIntervalNanos / 2) {
    run_ = std::min(run_ * 2 + 1, kMostSkippedPolls);
  } else if (since > kPollIntervalNanos * 2) {
    run_ /= 2;
  }
  std::optional<Key> key = keys_.Poll();
  if (!key) quiet_polls_ = run_;
  return key;
}

bool PacedKeyboard::RunSteps(size_t count, StepRange range) {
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

}  // namespace pc
