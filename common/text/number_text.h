#pragma once

// Numbers as the screens write them.

#include <cstdint>
#include <string>

namespace text {

// One leading blank for 0 and above, a minus sign otherwise: " 32", " 0", "-5".
std::string DecimalText(int64_t value);

}  // namespace text
