#include "pc/terminal/terminal_colours.h"

#include <gtest/gtest.h>

namespace pc::terminal {
namespace {

TEST(TerminalColoursTest, AttributesOnTerminalsOfEachColourCount) {
  struct Case {
    uint8_t attribute;
    int colour_count;
    TerminalColours shown;
  };
  const Case cases[] = {
      // Light cyan on blue and bright white on blue, the converters' windows.
      {0x1B, 256, {87, 19, false, false}},
      {0x1F, 256, {231, 19, false, false}},
      {0x07, 256, {248, 16, false, false}},
      {0x08, 256, {240, 16, false, false}},
      {0x6E, 256, {227, 130, false, false}},
      // 16 colours: PC blue is ANSI 4, PC red ANSI 1; bit 7 is a bright background.
      {0x1B, 16, {14, 4, false, false}},
      {0x4E, 16, {11, 1, false, false}},
      {0x9C, 16, {9, 12, false, false}},
      // 8 colours: bright foreground bold, bright background folded.
      {0x1F, 8, {7, 4, true, false}},
      {0x9C, 8, {1, 4, true, false}},
      {0x36, 8, {3, 6, false, false}},
      // No colours.
      {0x1B, 0, {0, 0, true, true}},
      {0x07, 0, {0, 0, false, false}},
      {0x70, 2, {0, 0, false, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColoursFor(c.attribute, c.colour_count), c.shown)
        << std::hex << int{c.attribute} << std::dec << " on " << c.colour_count;
  }
}

}  // namespace
}  // namespace pc::terminal
