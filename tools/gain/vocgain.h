#pragma once

#include "pc/command_line.h"
#include "pc/machine.h"

namespace gain {

// VOCGAIN: makes the sound of a VOC file louder or softer. Returns the exit status.
int VocGain(pc::Machine& machine, const pc::CommandLine& command_line);

}  // namespace gain
