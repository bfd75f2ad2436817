#pragma once

#include <string_view>

#include "pc/machine.h"

namespace back {

// VOCBACK: writes a copy of a VOC file that plays backwards. Returns the exit status.
int VocBack(pc::Machine& machine, std::string_view command_line);

}  // namespace back
