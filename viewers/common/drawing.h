#pragma once

// The viewers' drawing helpers besides the screen mode's own operations: a colour
// setting of their own (DrawColour), lines combined by mode, and labels in the standard
// 8 x 8 character shapes.

#include <string_view>

#include "viewers/common/viewer_screen.h"

namespace viewer {

// Prepares LabelText for 8-pixel-high character cells; once, after the mode is entered.
void DrawInit(ViewerScreen& screen);

// DrawColour := a (8 bits): foreground a mod 16, background a div 16.
void SetDrawColour(ViewerScreen& screen, int a);
inline int DrawForeground(const ViewerScreen& screen) { return screen.draw_colour & 15; }
inline int DrawBackground(const ViewerScreen& screen) { return screen.draw_colour >> 4; }

// LineDraw modes: 1 replaces the pixels, 0 combines by exclusive or, a negative mode by
// and.
inline constexpr int kLineReplace = 1;
inline constexpr int kLineXor = 0;
inline constexpr int kLineAnd = -1;

// A straight line between the two pixels, both included, in the DrawColour foreground.
void LineDraw(ViewerScreen& screen, int x1, int y1, int x2, int y2, int mode);

// Text from pixel (x, y), its top-left corner, 8 pixels per character in the 8 x 8
// shapes. Mode 1 is opaque: glyph pixels in the DrawColour foreground, the rest of each
// cell in its background; any other mode leaves the rest of the cell as it is.
void LabelText(ViewerScreen& screen, std::string_view text, int x, int y, int mode);

}  // namespace viewer
