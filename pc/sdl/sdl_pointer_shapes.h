#pragma once

// The mouse pointer's shapes, which the window draws over the picture (the system's own
// pointer is hidden there).

#include <cstdint>
#include <span>

namespace pc::sdl {

// Draws the mouse pointer of `shape` (0 arrow, 2 hourglass, others an arrow) with its
// hot spot at (x, y) into a 640 x 350 frame of 0xAARRGGBB pixels, clipped.
void DrawPointer(std::span<uint32_t> frame, int x, int y, int shape);

}  // namespace pc::sdl
