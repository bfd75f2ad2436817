#pragma once

#include <cstdint>

namespace pc::terminal {

// The code point a terminal shows for code page 437 character `ch`: the PC's shapes,
// the control range as its symbols, character 0 as a blank.
char32_t Cp437ToUnicode(uint8_t ch);

}  // namespace pc::terminal
