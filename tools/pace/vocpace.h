#pragma once

#include "pc/command_line.h"
#include "pc/machine.h"

namespace pace {

// VOCPACE: writes the sound of a VOC file at another sample rate. Returns the exit status.
int VocPace(pc::Machine& machine, const pc::CommandLine& command_line);
// False when the command line needs no window: help, a refused line, a plain tool run.
bool VocPaceWantsWindow(const pc::CommandLine& command_line);

}  // namespace pace
