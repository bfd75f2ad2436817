#pragma once

// The parts of the screen design both viewers draw: the GraphArea with its grid, the
// band lines, and the title decoration of the lower screen.

#include "viewers/common/viewer_screen.h"

namespace viewer {

// Grid rows of the GraphArea; each row's label is the row itself, and reads as a sample
// value, since a SampleBar for v spans rows v .. 256 - v.
inline constexpr int kGridRows[] = {32, 64, 96, 160, 192, 224};

// Clears the GraphArea (columns 1..640, rows 0..B; column 0 is not filled) and draws the
// top band, the grid with its labels and the ZeroLine; then DrawColour 4. LIVETRACE also
// gets the bottom bands; VOCVIEW's pointer is shown again.
void DrawGraphArea(ViewerScreen& screen);

// The lines below the GraphArea (257..261) and at the foot of the screen (347..349).
void DrawBottomBands(ViewerScreen& screen);

// The title in font 1 at (2, 19), the sawtooth, the bars, and the version line in font 2
// at (2, 21); font 1 is selected afterwards.
void DrawTitleDecoration(ViewerScreen& screen);

}  // namespace viewer
