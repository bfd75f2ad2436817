#pragma once

#include <cstdint>

namespace pc::virt {

// System control port B at 61h. Bit 0 gates timer channel 2 and bit 1 lets its output
// drive the speaker; the other bits read back as written.
struct SystemControlPort {
  static constexpr uint16_t kPort = 0x61;
  static constexpr uint8_t kTimer2Gate = 1 << 0;
  static constexpr uint8_t kSpeakerData = 1 << 1;

  uint8_t value = 0;

  bool timer2_gate() const { return (value & kTimer2Gate) != 0; }
  bool speaker_data() const { return (value & kSpeakerData) != 0; }
};

}  // namespace pc::virt
