#pragma once

#include "pc/command_line.h"
#include "pc/machine.h"

namespace gain {

// VOCGAIN: makes the sound of a VOC file louder or softer. Returns the exit status.
int VocGain(pc::Machine& machine, const pc::CommandLine& command_line);
// False when the command line needs no window: help, a refused line, a plain tool run.
bool VocGainWantsWindow(const pc::CommandLine& command_line);

}  // namespace gain
