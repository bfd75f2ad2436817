#include "pc/terminal/cp437.h"

#include "pc/fonts/cp437_unicode.h"

namespace pc::terminal {

// A terminal cell cannot hold U+0000; the PC shows character 0 as a blank.
char32_t Cp437ToUnicode(uint8_t ch) { return ch == 0 ? U' ' : pc::fonts::kCp437Unicode[ch]; }

}  // namespace pc::terminal
