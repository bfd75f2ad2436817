#pragma once

#include "common/shell/options.h"
#include "pc/command_line.h"
#include "pc/machine.h"

namespace blend {

// VOCBLEND: mixes two VOC sound files into a third. Returns the exit status.
int VocBlend(pc::Machine& machine, const pc::CommandLine& command_line);
// The command line read once, at the program's start: what the run takes, and
// whether it needs the window (shell::WantsWindow).
shell::Options VocBlendOptions(const pc::CommandLine& command_line);
// The run with the options read from its command line.
int VocBlend(pc::Machine& machine, const shell::Options& options);
// The program's own options beside the shared ones, for the checks of the tables.
const shell::OptionTable& VocBlendOptionTable();

}  // namespace blend
