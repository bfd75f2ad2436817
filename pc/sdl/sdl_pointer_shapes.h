#pragma once

// The mouse pointer's shapes, which the window draws over the picture (the system's own
// pointer is hidden there).

#include <cstdint>
#include <span>

namespace pc::sdl {

// The frame values of the pointer's white and black, past the screen's 16 attributes.
inline constexpr uint8_t kPointerWhite = 16;
inline constexpr uint8_t kPointerBlack = 17;

// Draws the mouse pointer of `shape` (0 arrow, 2 hourglass, others an arrow) with its
// hot spot at (x, y) into a 640 x 350 frame of colour values, clipped.
void DrawPointer(std::span<uint8_t> frame, int x, int y, int shape);

}  // namespace pc::sdl
