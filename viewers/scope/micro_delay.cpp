#include "viewers/scope/micro_delay.h"

namespace scope {
namespace {

constexpr uint16_t kChannel0Data = 0x40;
constexpr uint16_t kChannel2Data = 0x42;
constexpr uint16_t kModeCommand = 0x43;
constexpr uint16_t kPortB = 0x61;
constexpr uint8_t kTimer2Gate = 0x01;  // port 61h bit 0

// Channel 2, low then high byte, mode 0 (interrupt on terminal count), binary.
constexpr uint8_t kChannel2OneShot = 0xB0;
// Channel 0, low then high byte, mode 3 (square wave), binary.
constexpr uint8_t kChannel0SquareWave = 0x36;
// Channel 2, latch the count.
constexpr uint8_t kLatchChannel2 = 0x80;

}  // namespace

void MicroDelay(pc::Ports& ports, uint16_t n) {
  if (n > kMaxMicroDelay) return;
  const auto count = static_cast<uint16_t>(uint32_t{n} * 25 / 21);
  ports.Out(kPortB, ports.In(kPortB) & ~kTimer2Gate);
  ports.Out(kModeCommand, kChannel2OneShot);
  ports.Out(kChannel2Data, count & 0xFF);
  ports.Out(kChannel2Data, count >> 8);
  // Reload 0 is 65536: the 18.2 Hz system tick.
  ports.Out(kModeCommand, kChannel0SquareWave);
  ports.Out(kChannel0Data, 0);
  ports.Out(kChannel0Data, 0);
  ports.Out(kPortB, ports.In(kPortB) | kTimer2Gate);
  // The count's top bit comes up when the counter runs past 0 to FFFFh.
  uint16_t latched = 0;
  do {
    ports.Out(kModeCommand, kLatchChannel2);
    const uint8_t low = ports.In(kChannel2Data);
    const uint8_t high = ports.In(kChannel2Data);
    latched = static_cast<uint16_t>(low | high << 8);
  } while ((latched & 0x8000) == 0);
}

}  // namespace scope
