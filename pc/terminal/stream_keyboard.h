#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "pc/clock.h"
#include "pc/keyboard.h"

namespace pc::terminal {

// Keys from a byte stream: the terminal (in cbreak mode) or piped standard input. The
// bytes are decoded as terminal keys; an ESC that no sequence byte follows within the
// escape delay, or that ends the input, is Esc. From a pipe, an ESC that is the last
// byte read is Esc as soon as no further byte is ready.
class StreamKeyboard final : public Keyboard {
 public:
  // An ESC waits this long for the rest of its sequence.
  static constexpr int64_t kEscapeDelayNanos = 25'000'000;
  // Poll reads the input at most this often; keys already read come at once.
  static constexpr int64_t kLookIntervalNanos = 1'000'000;

  // Reads `fd`, which the caller keeps open; `clock` times the escape delay and the
  // looks. `idle`, if given, runs each time the keyboard looks at its input and while it
  // waits (the terminal redraws after a resize).
  StreamKeyboard(int fd, Clock& clock, std::function<void()> idle = {});

  std::optional<Key> Poll() override;
  std::optional<Key> Wait() override;

 private:
  // Reads what the input holds, waiting up to timeout_ms (-1: without end) for it. True
  // when bytes came or the input ended.
  bool Read(int timeout_ms);
  // True once no more bytes can complete a pending sequence: the input ended, the escape
  // delay passed, or, from a pipe, a look at the input found nothing ready.
  bool SequenceEnded(bool nothing_ready);
  // The next whole key in the buffer. `final` once no more bytes can complete a sequence.
  std::optional<Key> TakeBuffered(bool final);
  bool EscapeDelayPassed() { return clock_.Nanos() - arrival_ >= kEscapeDelayNanos; }

  int fd_;
  Clock& clock_;
  std::function<void()> idle_;
  bool nul_ends_;  // a pipe: a NUL byte ends the keys
  std::array<uint8_t, 4096> buffer_{};
  size_t begin_ = 0;  // bytes [begin_, end_) are not decoded yet
  size_t end_ = 0;
  bool pending_ = false;   // the buffer holds the start of a sequence that may go on
  bool at_end_ = false;    // the input ended: no more bytes will come
  bool after_cr_ = false;  // the last byte taken was a CR
  int64_t arrival_ = 0;    // when the last bytes came
  int64_t last_look_ = -kLookIntervalNanos;
};

}  // namespace pc::terminal
