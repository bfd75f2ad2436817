#pragma once

#include <cstdint>

#include "pc/ports.h"

namespace scope {

// Above this MicroDelay does not wait: (27500 * 25) div 21 = 32738 keeps the count below
// 32768, so the counter's top bit is clear until it runs past 0.
inline constexpr uint16_t kMaxMicroDelay = 27500;

// Busy-waits about `n` microseconds on PIT channel 2 counting down once (mode 0) from
// (n * 25) div 21, 25/21 standing for the timer's 1.193182 ticks per microsecond.
// Channel 0 is put back to the standard system tick (mode 3, reload 65536) on the way.
void MicroDelay(pc::Ports& ports, uint16_t n);

}  // namespace scope
