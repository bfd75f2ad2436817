#pragma once

#include <cstdint>

namespace pc::terminal {

// How a PC text attribute (background * 16 + foreground) shows on a terminal with
// `colour_count` colours. Bit 7 is a bright background, never blink.
struct TerminalColours {
  int16_t foreground = 0;  // terminal colour numbers; unused without colours
  int16_t background = 0;
  bool bold = false;     // a bright foreground where the terminal has only 8 colours
  bool reverse = false;  // a lit background on a terminal without colours
  bool operator==(const TerminalColours&) const = default;
};

// 256 colours or more: the nearest entries of the xterm colour cube and grey ramp.
// 16 or more: the terminal's own 16 colours, which may be tuned to the user's taste.
// 8: dark colours, bright foregrounds as bold, bright backgrounds folded to dark ones.
// Fewer: no colours, a lit background shown reversed.
TerminalColours ColoursFor(uint8_t attribute, int colour_count);

}  // namespace pc::terminal
