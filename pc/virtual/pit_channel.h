#pragma once

#include <cstdint>
#include <optional>

namespace pc::virt {

// How a channel's 16-bit count is reached through its one data port (control word bits 4-5;
// the value 0 there is the latch command, not an access mode).
enum class AccessMode : uint8_t { kLowByte = 1, kHighByte = 2, kLowThenHigh = 3 };

// Counting modes (control word bits 1-3; 6 and 7 act as 2 and 3).
enum class CountMode : uint8_t {
  kInterruptOnTerminalCount = 0,
  kOneShot = 1,
  kRateGenerator = 2,
  kSquareWave = 3,
  kSoftwareStrobe = 4,
  kHardwareStrobe = 5,
};

// One counter of the 8253/8254. It counts the 1193182 Hz input clock, worked out from the
// nanosecond at which counting last started, so nothing has to tick it. Modes 2 and 3 run
// periodically from their reload value; every other mode counts down once as mode 0 does
// and keeps counting past 0, wrapping at 65536. A new count restarts a periodic mode at
// once, where the chip would finish the running half-wave first.
class PitChannel {
 public:
  explicit PitChannel(bool gate) : gate_(gate) {}

  // A control word for this channel: the count stops until a new one is written.
  void Program(CountMode mode, AccessMode access, int64_t now);
  // Holds the present count for the next read(s) until it has been read; a second latch
  // before that is ignored.
  void Latch(int64_t now);
  void WriteData(uint8_t value, int64_t now);
  uint8_t ReadData(int64_t now);
  void SetGate(bool high, int64_t now);

  CountMode mode() const { return mode_; }
  // A full count has been written since the last control word.
  bool loaded() const { return loaded_; }
  // The last full count written, 1 to 65536 (a written 0 means 65536).
  uint32_t divisor() const { return divisor_; }
  bool gate() const { return gate_; }

  // The counting element as a read would see it.
  uint16_t Count(int64_t now) const;
  // The OUT pin.
  bool Output(int64_t now) const;

  // Whole input clocks in `nanos`.
  static int64_t InputClocks(int64_t nanos);

 private:
  bool Periodic() const;
  bool Counting() const;
  // Keeps the present count and output as the new starting point at `now`.
  void Hold(int64_t now);
  void Load(uint32_t count, int64_t now);

  CountMode mode_ = CountMode::kInterruptOnTerminalCount;
  AccessMode access_ = AccessMode::kLowThenHigh;
  bool gate_;
  bool loaded_ = false;
  uint32_t divisor_ = 65536;
  bool write_high_next_ = false;  // the low byte of a two-byte count has been written
  bool read_high_next_ = false;
  uint8_t low_written_ = 0;
  std::optional<uint16_t> latched_;
  // Counting runs from `held_count_` (and `held_output_`) at `start_nanos_`.
  int64_t start_nanos_ = 0;
  uint16_t held_count_ = 0;
  bool held_output_ = false;
};

}  // namespace pc::virt
