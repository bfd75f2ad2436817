#include "pc/paced_keyboard.h"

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

}  // namespace pc
