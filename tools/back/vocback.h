#pragma once

#include "common/shell/options.h"
#include "pc/command_line.h"
#include "pc/machine.h"

namespace back {

// VOCBACK: writes a copy of a VOC file that plays backwards. Returns the exit status.
int VocBack(pc::Machine& machine, const pc::CommandLine& command_line);
// The command line read once, at the program's start: what the run takes, and
// whether it needs the window (shell::WantsWindow).
shell::Options VocBackOptions(const pc::CommandLine& command_line);
// The run with the options read from its command line.
int VocBack(pc::Machine& machine, const shell::Options& options);
// The program's own options beside the shared ones, for the checks of the tables.
const shell::OptionTable& VocBackOptionTable();

}  // namespace back
