#pragma once

#include <string_view>

#include "pc/machine.h"

namespace pace {

// VOCPACE: writes the sound of a VOC file at another sample rate. Returns the exit status.
int VocPace(pc::Machine& machine, std::string_view command_line);

}  // namespace pace
