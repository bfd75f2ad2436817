#pragma once

#include <array>
#include <cstdint>

#include "pc/virtual/pit_channel.h"

namespace pc::virt {

// The byte written to the PIT's mode/command port.
struct ControlWord {
  uint8_t value;

  // Bits 6-7; 3 is the 8254's read-back command, which is not modelled.
  int channel() const { return value >> 6; }
  // Bits 4-5 = 00: latch the channel's count.
  bool latch() const { return ((value >> 4) & 3) == 0; }
  AccessMode access() const { return static_cast<AccessMode>((value >> 4) & 3); }
  CountMode mode() const {
    const int mode = (value >> 1) & 7;
    return static_cast<CountMode>(mode >= 6 ? mode - 4 : mode);
  }
  // Bit 0 asks for BCD counting; every channel here counts in binary.
};

// The Intel 8253/8254 programmable interval timer at ports 40h to 43h, counting its
// 1193182 Hz input clock. Every access is given the machine clock's present nanosecond.
class Pit {
 public:
  static constexpr uint16_t kFirstPort = 0x40;
  static constexpr uint16_t kPortCount = 4;
  // Offsets from kFirstPort.
  static constexpr uint16_t kChannel0Data = 0;
  static constexpr uint16_t kChannel1Data = 1;
  static constexpr uint16_t kChannel2Data = 2;
  static constexpr uint16_t kModeCommand = 3;

  // Channel 0 as the BIOS leaves it: mode 3, reload 65536, the 18.2 Hz system tick.
  explicit Pit(int64_t now);

  uint8_t Read(uint16_t offset, int64_t now);
  void Write(uint16_t offset, uint8_t value, int64_t now);

  // 0 drives the system tick (IRQ 0), 1 the memory refresh, 2 the speaker.
  PitChannel& channel(int index) { return channels_[index]; }
  PitChannel& speaker_channel() { return channels_[2]; }

 private:
  // The gates of channels 0 and 1 are tied high; channel 2's is port 61h bit 0.
  std::array<PitChannel, 3> channels_{PitChannel(true), PitChannel(true), PitChannel(false)};
};

}  // namespace pc::virt
