#pragma once

#include "common/shell/options.h"
#include "pc/command_line.h"
#include "pc/machine.h"

namespace gain {

// VOCGAIN: makes the sound of a VOC file louder or softer. Returns the exit status.
int VocGain(pc::Machine& machine, const pc::CommandLine& command_line);
// The command line read once, at the program's start: what the run takes, and
// whether it needs the window (shell::WantsWindow).
shell::Options VocGainOptions(const pc::CommandLine& command_line);
// The run with the options read from its command line.
int VocGain(pc::Machine& machine, const shell::Options& options);
// The program's own options beside the shared ones, for the checks of the tables.
const shell::OptionTable& VocGainOptionTable();

}  // namespace gain
