#pragma once

#include "pc/machine.h"

namespace scope {

// The exit status when no sound card answers.
inline constexpr int kNoSoundCard = 1;

// LIVETRACE: finds the sound card, shows its title, then sweeps the live input across
// the screen as a trace until Esc. Returns the exit status.
int LiveTrace(pc::Machine& machine);

}  // namespace scope
