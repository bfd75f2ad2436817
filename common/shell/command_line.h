#pragma once

// The words of the converters' texts: names folded as the form shows them, and numbers
// as the screens write them. The options are read in options.h.

#include <string>
#include <string_view>

#include "pc/command_line.h"

namespace shell {

// a to z folded to A to Z; nothing else changes.
std::string FoldUpper(std::string_view text);

// Numbers on screen: one leading blank for 0 and above, a minus sign otherwise.
std::string DecimalText(long long value);

}  // namespace shell
