#pragma once

#include "pc/machine.h"

namespace sound {

// Plays PC-speaker effect n (1 to 10) through timer channel 2 and port 61h; 0 and
// numbers above 10 only wait for the next tick edge.
void PlayEffect(pc::Machine& machine, int effect);

// Waits for n changes of the BIOS tick count's low byte.
void WaitTicks(pc::Machine& machine, int ticks);

}  // namespace sound
