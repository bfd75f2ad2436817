#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "pc/headless/fake_clock.h"
#include "pc/keyboard.h"
#include "pc/stop_signal.h"

namespace pc::headless {

// Keys typed by a test. Poll takes the next key only after `polls_before_key` empty
// polls, or once `nanos_before` of the clock have passed since the key before it was
// taken, so a test can place a key inside a running loop; Wait takes the next key at
// once (moving the clock on to a key that is due later, as a blocked wait does). An
// empty script ends the input, as the end of a pipe does.
class ScriptedKeyboard final : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  explicit ScriptedKeyboard(std::string_view chars) { Type(chars); }
  // Keys that come at moments of `clock` (TypeAfterNanos, SignalAfterNanos).
  explicit ScriptedKeyboard(FakeClock& clock) : clock_(&clock) {}

  // Each character one key.
  void Type(std::string_view chars) {
    for (const char c : chars) Add({Key::Char(static_cast<uint8_t>(c))});
  }
  void Press(Key key, long polls_before = 0) { Add({key, polls_before}); }
  // The next key shows up at the poll after `polls` empty ones.
  void TypeAfterPolls(long polls, std::string_view chars) {
    for (const char c : chars) {
      Add({Key::Char(static_cast<uint8_t>(c)), polls});
      polls = 0;
    }
  }
  // The next key shows up `nanos` of the clock after the key before it was taken (or
  // after now, when no key is waiting); the rest right after it.
  void TypeAfterNanos(int64_t nanos, std::string_view chars) {
    NeedClock();
    for (const char c : chars) {
      Add({Key::Char(static_cast<uint8_t>(c)), 0, nanos});
      nanos = 0;
    }
  }

  // A stop signal arrives after `polls` more polls, as a SIGTERM in the middle of a run.
  void SignalAfterPolls(long polls, int signal) {
    signal_polls_ = polls;
    signal_ = signal;
    signal_at_.reset();
  }
  // A stop signal arrives `nanos` of the clock from now; a poll after that sees it.
  void SignalAfterNanos(int64_t nanos, int signal) {
    NeedClock();
    signal_ = signal;
    signal_at_ = Now() + nanos;
  }

  std::optional<Key> Poll() override {
    ++polls_;
    if (signal_ != 0 && (signal_at_ ? Now() >= *signal_at_ : signal_polls_-- <= 0)) {
      NoteStopSignal(signal_);
      signal_ = 0;
    }
    if (keys_.empty()) return std::nullopt;
    if (keys_.front().polls_before > 0) {
      --keys_.front().polls_before;
      return std::nullopt;
    }
    if (Now() < front_due_) return std::nullopt;
    return Take();
  }
  std::optional<Key> Wait() override {
    if (keys_.empty() || PendingStopSignal() != 0) return std::nullopt;
    if (clock_ != nullptr) clock_->WaitUntil(front_due_);
    return Take();
  }

  // Drops the keys that a poll would take now, as if typed together before it; keys
  // that come later stay.
  void DropTyped() override {
    while (!keys_.empty() && keys_.front().polls_before <= 0 && Now() >= front_due_) Take();
  }

  long polls() const { return polls_; }
  bool empty() const { return keys_.empty(); }

 private:
  struct Pending {
    Key key;
    long polls_before = 0;
    int64_t nanos_before = 0;
  };
  void NeedClock() const {
    if (clock_ == nullptr) throw std::logic_error("keys at moments of a clock need the clock");
  }
  int64_t Now() const { return clock_ != nullptr ? clock_->now() : 0; }
  void Add(const Pending& pending) {
    keys_.push_back(pending);
    if (keys_.size() == 1) Due();
  }
  // The front key's moment, counted from now (it has just become the front).
  void Due() { front_due_ = keys_.empty() ? 0 : Now() + keys_.front().nanos_before; }
  Key Take() {
    const Key key = keys_.front().key;
    keys_.pop_front();
    Due();
    return key;
  }
  FakeClock* clock_ = nullptr;
  std::deque<Pending> keys_;
  int64_t front_due_ = 0;
  long polls_ = 0;
  long signal_polls_ = 0;
  std::optional<int64_t> signal_at_;
  int signal_ = 0;
};

}  // namespace pc::headless
