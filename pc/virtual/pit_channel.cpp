#include "pc/virtual/pit_channel.h"

#include "pc/clock.h"

namespace pc::virt {

int64_t PitChannel::InputClocks(int64_t nanos) {
  return static_cast<int64_t>(static_cast<__int128>(nanos) * Clock::kPitHz / 1'000'000'000);
}

bool PitChannel::Periodic() const {
  return mode_ == CountMode::kRateGenerator || mode_ == CountMode::kSquareWave;
}

bool PitChannel::Counting() const {
  // In the one-shot modes the first byte of a two-byte count stops the count until the
  // second arrives; the periodic modes run on with the old count meanwhile.
  return loaded_ && gate_ && !(write_high_next_ && !Periodic());
}

uint16_t PitChannel::Count(int64_t now) const {
  if (!Counting()) return held_count_;
  const int64_t clocks = InputClocks(now - start_nanos_);
  if (!Periodic()) return static_cast<uint16_t>(held_count_ - static_cast<uint16_t>(clocks));
  const uint32_t phase = static_cast<uint32_t>(clocks % divisor_);
  if (mode_ == CountMode::kRateGenerator) return static_cast<uint16_t>(divisor_ - phase);
  // Mode 3 counts down by two through each half of the period, reloading at each half.
  const uint32_t high_clocks = (divisor_ + 1) / 2;
  const uint32_t into_half = phase < high_clocks ? phase : phase - high_clocks;
  return static_cast<uint16_t>((divisor_ & ~1u) - 2 * into_half);
}

bool PitChannel::Output(int64_t now) const {
  if (!Counting()) return held_output_;
  const int64_t clocks = InputClocks(now - start_nanos_);
  if (!Periodic()) {
    // A held count of 0 is 65536 clocks away from the terminal count.
    const int64_t to_terminal = held_count_ == 0 ? 65536 : held_count_;
    return held_output_ || clocks >= to_terminal;
  }
  const uint32_t phase = static_cast<uint32_t>(clocks % divisor_);
  if (mode_ == CountMode::kRateGenerator) return phase != divisor_ - 1;
  return phase < (divisor_ + 1) / 2;
}

void PitChannel::Hold(int64_t now) {
  held_count_ = Count(now);
  held_output_ = Output(now);
  start_nanos_ = now;
}

void PitChannel::Program(CountMode mode, AccessMode access, int64_t now) {
  Hold(now);
  mode_ = mode;
  access_ = access;
  loaded_ = false;
  write_high_next_ = false;
  read_high_next_ = false;
  latched_.reset();
  // The periodic modes wait with OUT high, the others with OUT low.
  held_output_ = Periodic();
}

void PitChannel::Load(uint32_t count, int64_t now) {
  divisor_ = count == 0 ? 65536 : count;
  loaded_ = true;
  held_count_ = static_cast<uint16_t>(count);
  held_output_ = Periodic();
  start_nanos_ = now;
}

void PitChannel::WriteData(uint8_t value, int64_t now) {
  switch (access_) {
    case AccessMode::kLowByte:
      Load(value, now);
      return;
    case AccessMode::kHighByte:
      Load(uint32_t{value} << 8, now);
      return;
    case AccessMode::kLowThenHigh:
      if (!write_high_next_) {
        Hold(now);
        low_written_ = value;
        write_high_next_ = true;
      } else {
        write_high_next_ = false;
        Load(low_written_ | uint32_t{value} << 8, now);
      }
      return;
  }
}

void PitChannel::Latch(int64_t now) {
  if (!latched_) latched_ = Count(now);
}

uint8_t PitChannel::ReadData(int64_t now) {
  const uint16_t count = latched_.value_or(Count(now));
  const auto low = static_cast<uint8_t>(count & 0xFF);
  const auto high = static_cast<uint8_t>(count >> 8);
  switch (access_) {
    case AccessMode::kLowByte:
      latched_.reset();
      return low;
    case AccessMode::kHighByte:
      latched_.reset();
      return high;
    case AccessMode::kLowThenHigh:
      if (!read_high_next_) {
        read_high_next_ = true;
        return low;
      }
      read_high_next_ = false;
      latched_.reset();
      return high;
  }
  return high;
}

void PitChannel::SetGate(bool high, int64_t now) {
  if (high == gate_) return;
  if (!high) {
    Hold(now);
    // A low gate forces OUT high in the periodic modes.
    if (Periodic()) held_output_ = true;
  } else {
    // Rising: the one-shot count resumes where it stood, a periodic one restarts from its
    // reload value.
    start_nanos_ = now;
  }
  gate_ = high;
}

}  // namespace pc::virt
