/*
 * Sends data ports 0 to 2 to their channels and decodes writes to the command port, which either
 * latch or reprogram the channel they name.
 */
#include "pc/virtual/pit.h"

namespace pc::virt {

Pit::Pit(int64_t now) {
  channels_[0].Program(CountMode::kSquareWave, AccessMode::kLowThenHigh, now);
  // Low byte, then high: the count is complete only after both.
  channels_[0].WriteData(0, now);
  channels_[0].WriteData(0, now);
}

uint8_t Pit::Read(uint16_t offset, int64_t now) {
  // The mode/command port cannot be read.
  if (offset >= kModeCommand) return 0xFF;
  return channels_[offset].ReadData(now);
}

void Pit::Write(uint16_t offset, uint8_t value, int64_t now) {
  if (offset < kModeCommand) {
    channels_[offset].WriteData(value, now);
    return;
  }
  const ControlWord word{value};
  // There are three channels, so 3 would index past the array.
  if (word.channel() == 3) return;
  PitChannel& channel = channels_[word.channel()];
  if (word.latch()) {
    channel.Latch(now);
  } else {
    channel.Program(word.mode(), word.access(), now);
  }
}

}  // namespace pc::virt
