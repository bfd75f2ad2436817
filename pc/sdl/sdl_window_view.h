#pragma once

#include <cstdint>
#include <span>

namespace pc::sdl {

// Where the 640 x 350 screen appears in a window, centred and shown at 4:3 as on a PC
// monitor: 640 x 480 times the largest whole factor that fits, so every screen column is
// the same number of window columns; a window smaller than 640 x 480 gets the largest
// 4:3 rectangle that fits.
struct ViewRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const ViewRect&) const = default;
};
ViewRect FitView(int width, int height);

// The whole factor of 640 x 480 the window opens at: the largest that fits `width` x
// `height` (the desktop's usable area), at least 1.
int OpeningScale(int width, int height);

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
