#pragma once

#include "pc/machine.h"

namespace wave {

// VOCVIEW: draws sound files page by page as waveforms, one file after the other, until
// an empty name. Returns the exit status.
int VocView(pc::Machine& machine);

}  // namespace wave
