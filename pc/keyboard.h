#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "pc/function_ref.h"

namespace pc {

// A BIOS key: a character code, or code 0 and the scan code of an extended key.
struct Key {
  uint8_t code = 0;
  uint8_t scan = 0;

  bool extended() const { return code == 0; }
  bool operator==(const Key&) const = default;

  static constexpr Key Char(uint8_t c) { return Key{c, 0}; }
  static constexpr Key Extended(uint8_t scan_code) { return Key{0, scan_code}; }
};

namespace keys {
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kTab = 9;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEsc = 27;
inline constexpr uint8_t kBell = 7;

// Scan codes of the extended keys.
inline constexpr uint8_t kShiftTab = 15;
inline constexpr uint8_t kF1 = 59;       // F1..F10 are 59..68
inline constexpr uint8_t kShiftF1 = 84;  // Shift+F1..Shift+F10 are 84..93
inline constexpr uint8_t kCtrlF1 = 94;   // Ctrl+F1..Ctrl+F10 are 94..103
inline constexpr uint8_t kAltF1 = 104;   // Alt+F1..Alt+F10 are 104..113
inline constexpr uint8_t kF11 = 133;     // F11, F12 are 133, 134
inline constexpr uint8_t kShiftF11 = 135;
inline constexpr uint8_t kCtrlF11 = 137;
inline constexpr uint8_t kAltF11 = 139;
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPgUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPgDn = 81;
inline constexpr uint8_t kInsert = 82;
inline constexpr uint8_t kDelete = 83;
}  // namespace keys

// The keys a program reads. Poll never waits; Wait does. A long loop that polls after
// every step runs through RunPolled, which a keyboard may pace (PacedKeyboard,
// pc/paced_keyboard.h).
class Keyboard {
 public:
  // The steps [begin, end) of a polled loop, done in order.
  using StepRange = FunctionRef<void(size_t begin, size_t end)>;

  virtual ~Keyboard() = default;

  // Takes a waiting key, if there is one; never waits.
  virtual std::optional<Key> Poll() = 0;

  // Waits for the next key. Empty when no key can come any more: the end of piped
  // input, the window closed, or a stop signal; the program then leaves by its own way
  // out.
  virtual std::optional<Key> Wait() = 0;

  // Drops the keys typed and not read yet, as a flush of the BIOS key buffer does: what
  // comes next starts with no key that was meant for what came before. A keyboard whose
  // keys are a script (a pipe) keeps them: they are all the input there is.
  virtual void DropTyped() {}

  // The converters' poll, which stops on Esc and drops any other key: true when the
  // key taken was Esc.
  bool PollForEsc() {
    const std::optional<Key> key = Poll();
    return key && key->code == keys::kEsc;
  }

  // Runs the steps [0, count) of a loop that polls for Esc after every step:
  // range(begin, end) does the steps of [begin, end) in order. Stops after the step
  // whose poll found Esc (false); true when every step ran.
  template <typename Range>
  bool RunPolled(size_t count, Range&& range) {
    return RunSteps(count, StepRange(range));
  }

 protected:
  // RunPolled's loop. This one polls after every step; a keyboard that knows its polls
  // in advance may run the steps between two asks as one range.
  virtual bool RunSteps(size_t count, StepRange range) {
    for (size_t i = 0; i < count; ++i) {
      range(i, i + 1);
      if (PollForEsc()) return false;
    }
    return true;
  }
};

}  // namespace pc
