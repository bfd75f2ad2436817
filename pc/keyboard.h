#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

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

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // Takes a waiting key, if there is one; never waits. Called once per byte of a
  // conversion: while the backend has said that the next polls can find nothing, a poll
  // costs a decrement.
  std::optional<Key> Poll() {
    if (quiet_polls_ != 0) [[likely]] {
      --quiet_polls_;
      return std::nullopt;
    }
    return PollNow();
  }

  // Poll for the converters' loops, which stop on Esc and drop any other key: true
  // when the key taken was Esc.
  bool PollForEsc() {
    if (quiet_polls_ != 0) [[likely]] {
      --quiet_polls_;
      return false;
    }
    const std::optional<Key> key = PollNow();
    return key && key->code == keys::kEsc;
  }

  // Runs step(i) for i = 0 .. count - 1 with a PollForEsc after each step, and stops
  // after the step whose poll found Esc (false). The steps whose polls the backend has
  // said are empty run in a tight loop, without a poll between them.
  template <typename Step>
  bool RunPolled(size_t count, Step&& step) {
    return RunPolledRanges(count, [&step](size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) step(i);
    });
  }

  // The same steps and polls, given as ranges: range(begin, end) does the steps
  // [begin, end) in order, so that a caller can do a stretch of quiet steps at once.
  template <typename Range>
  bool RunPolledRanges(size_t count, Range&& range) {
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

  // Waits for the next key. Empty when no key can come any more: the end of piped
  // input, or the window closed; the program then leaves by its own way out.
  virtual std::optional<Key> Wait() = 0;

 protected:
  // The poll itself, asked only when no skipped polls are left.
  virtual std::optional<Key> PollNow() = 0;
  // The next `polls` polls find no key without asking PollNow.
  void SkipPolls(uint32_t polls) { quiet_polls_ = polls; }

 private:
  uint32_t quiet_polls_ = 0;
};

}  // namespace pc
