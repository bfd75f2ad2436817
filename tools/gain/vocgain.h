#pragma once

#include <string_view>

#include "pc/machine.h"

namespace gain {

// VOCGAIN: makes the sound of a VOC file louder or softer. Returns the exit status.
int VocGain(pc::Machine& machine, std::string_view command_line);

}  // namespace gain
