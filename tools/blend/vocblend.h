#pragma once

#include <string_view>

#include "pc/machine.h"

namespace blend {

// VOCBLEND: mixes two VOC sound files into a third. Returns the exit status.
int VocBlend(pc::Machine& machine, std::string_view command_line);

}  // namespace blend
