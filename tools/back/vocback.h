#pragma once

#include "pc/command_line.h"
#include "pc/machine.h"

namespace back {

// VOCBACK: writes a copy of a VOC file that plays backwards. Returns the exit status.
int VocBack(pc::Machine& machine, const pc::CommandLine& command_line);
// False when the command line needs no window: help, a refused line, a plain tool run.
bool VocBackWantsWindow(const pc::CommandLine& command_line);

}  // namespace back
