#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "pc/keyboard.h"

namespace pc::terminal {

// Keys from a byte stream: the terminal (in cbreak mode) or piped standard input. The
// bytes are decoded as terminal keys; an ESC that no sequence byte follows within the
// escape delay, or that ends the input, is Esc.
class StreamKeyboard final : public Keyboard {
 public:
  // An ESC waits this long for the rest of its sequence.
  static constexpr int64_t kEscapeDelayNanos = 25'000'000;
  // Poll looks at the input at most this often. Between looks the polls are skipped
  // in runs whose length follows the caller's poll rate, so that the clock is read about
  // every kPollIntervalNanos whether a program polls per byte or per chunk.
  // calls only: a conversion polls once per byte.
  static constexpr int64_t kLookIntervalNanos = 1'000'000;
  static constexpr int64_t kPollIntervalNanos = 100'000;
  static constexpr uint32_t kMostSkippedPolls = 1u << 20;

  // Reads `fd`, which the caller keeps open. `idle`, if given, runs each time the
  // keyboard looks at its input and while it waits (the terminal redraws after a resize).
  explicit StreamKeyboard(int fd, std::function<void()> idle = {});

  std::optional<Key> PollNow() override;
  std::optional<Key> Wait() override;

 private:
  // Reads what the input holds, waiting up to timeout_ms (-1: without end) for it.
  void Read(int timeout_ms);
  // The next whole key in the buffer. `final` once no more bytes can complete a sequence.
  std::optional<Key> TakeBuffered(bool final);
  bool EscapeDelayPassed(int64_t now) const { return now - arrival_ >= kEscapeDelayNanos; }

  int fd_;
  std::function<void()> idle_;
  std::array<uint8_t, 4096> buffer_{};
  size_t begin_ = 0;  // bytes [begin_, end_) are not decoded yet
  size_t end_ = 0;
  bool pending_ = false;  // the buffer holds the start of a sequence that may go on
  bool at_end_ = false;   // the input ended: no more bytes will come
  bool after_cr_ = false;  // the last byte taken was a CR
  int64_t arrival_ = 0;   // when the last bytes came
  int64_t last_look_ = 0;
  int64_t last_poll_ = 0;
  uint32_t skipped_polls_ = 0;  // the length of the next run of skipped polls
};

}  // namespace pc::terminal
