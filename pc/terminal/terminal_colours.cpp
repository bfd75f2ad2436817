#include "pc/terminal/terminal_colours.h"

#include <array>

namespace pc::terminal {
namespace {

// PC colour -> ANSI colour: the PC orders blue, green, red where ANSI has red, green, blue.
constexpr std::array<int16_t, 16> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// PC colour -> nearest xterm-256 entry. The PC's levels are 00h, 55h, AAh, FFh; the cube's
// are 00h, 5Fh, 87h, AFh, D7h, FFh, so AAh is taken as AFh and 55h as 5Fh; the two greys
// come from the grey ramp (58h and A8h).
constexpr std::array<int16_t, 16> kXterm256 = {
    16,   // black      00 00 00
    19,   // blue       00 00 AF
    34,   // green      00 AF 00
    37,   // cyan       00 AF AF
    124,  // red        AF 00 00
    127,  // magenta    AF 00 AF
    130,  // brown      AF 5F 00
    248,  // light grey A8 A8 A8
    240,  // dark grey  58 58 58
    63,   // light blue 5F 5F FF
    83,   // light green  5F FF 5F
    87,   // light cyan   5F FF FF
    203,  // light red    FF 5F 5F
    207,  // light magenta FF 5F FF
    227,  // yellow       FF FF 5F
    231,  // white        FF FF FF
};

constexpr int kBright = 8;

}  // namespace

TerminalColours ColoursFor(uint8_t attribute, int colour_count) {
  const int foreground = attribute & 0x0F;
  const int background = attribute >> 4;
  TerminalColours colours;
  if (colour_count >= 256) {
    colours.foreground = kXterm256[foreground];
    colours.background = kXterm256[background];
  } else if (colour_count >= 16) {
    colours.foreground = kAnsi[foreground];
    colours.background = kAnsi[background];
  } else if (colour_count >= 8) {
    colours.foreground = kAnsi[foreground & 7];
    colours.background = kAnsi[background & 7];
    colours.bold = (foreground & kBright) != 0;
  } else {
    colours.bold = (foreground & kBright) != 0;
    colours.reverse = (background & 7) != 0;
  }
  return colours;
}

}  // namespace pc::terminal
