#pragma once

#include "pc/command_line.h"
#include "pc/machine.h"

namespace blend {

// VOCBLEND: mixes two VOC sound files into a third. Returns the exit status.
int VocBlend(pc::Machine& machine, const pc::CommandLine& command_line);
// False when the command line needs no window: help, a refused line, a plain tool run.
bool VocBlendWantsWindow(const pc::CommandLine& command_line);

}  // namespace blend
