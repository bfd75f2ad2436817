#pragma once

#include <cstdint>
#include <span>

namespace pc::sdl {

// Where the 640 x 350 screen appears in a window (LayOut places it), in window pixels.
struct ViewRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const ViewRect&) const = default;
};
struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};
// The screen pixel under window point (wx, wy) when the screen fills `view`; points
// outside the picture give its nearest edge pixel.
ScreenPoint WindowToScreen(int wx, int wy, const ViewRect& view);

// Draws the mouse pointer of `shape` (0 arrow, 2 hourglass, others an arrow) with its
// hot spot at (x, y) into a 640 x 350 frame of 0xAARRGGBB pixels, clipped.
void DrawPointer(std::span<uint32_t> frame, int x, int y, int shape);

}  // namespace pc::sdl
