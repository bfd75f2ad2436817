#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string_view>

#include "pc/keyboard.h"
#include "pc/stop_signal.h"

namespace pc::headless {

// Keys typed by a test. Poll takes the next key only after `polls_before_key` empty
// polls, so a test can place a key inside a running loop; Wait takes the next key at
// once. An empty script ends the input, as the end of a pipe does.
class ScriptedKeyboard final : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  explicit ScriptedKeyboard(std::string_view chars) { Type(chars); }

  // Each character one key.
  void Type(std::string_view chars) {
    for (const char c : chars) keys_.push_back({Key::Char(static_cast<uint8_t>(c)), 0});
  }
  void Press(Key key, long polls_before = 0) { keys_.push_back({key, polls_before}); }
  // The next key shows up at the poll after `polls` empty ones.
  void TypeAfterPolls(long polls, std::string_view chars) {
    for (const char c : chars) {
      keys_.push_back({Key::Char(static_cast<uint8_t>(c)), polls});
      polls = 0;
    }
  }

  // A stop signal arrives after `polls` more polls, as a SIGTERM in the middle of a run.
  void SignalAfterPolls(long polls, int signal) {
    signal_polls_ = polls;
    signal_ = signal;
  }

  std::optional<Key> Poll() override {
    ++polls_;
    if (signal_ != 0 && signal_polls_-- <= 0) {
      NoteStopSignal(signal_);
      signal_ = 0;
    }
    if (keys_.empty()) return std::nullopt;
    if (keys_.front().polls_before > 0) {
      --keys_.front().polls_before;
      return std::nullopt;
    }
    return Take();
  }
  std::optional<Key> Wait() override {
    if (keys_.empty() || PendingStopSignal() != 0) return std::nullopt;
    return Take();
  }

  long polls() const { return polls_; }
  bool empty() const { return keys_.empty(); }

 private:
  struct Pending {
    Key key;
    long polls_before;
  };
  Key Take() {
    const Key key = keys_.front().key;
    keys_.pop_front();
    return key;
  }
  std::deque<Pending> keys_;
  long polls_ = 0;
  long signal_polls_ = 0;
  int signal_ = 0;
};

}  // namespace pc::headless
