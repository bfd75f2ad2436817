#include "pc/sdl/sdl_pointer_shapes.h"

#include <algorithm>
#include <cstdlib>

#include "pc/graphics_screen.h"
#include "pc/mouse.h"

namespace pc::sdl {
namespace {

constexpr int kWidth = GraphicsScreen::kWidth;
constexpr int kHeight = GraphicsScreen::kHeight;

// Whether pixel (px, py) of a shape's 16 x 16 box is inside it, and whether on its rim.
struct ShapePixel {
  bool inside = false;
  bool rim = false;
};

// The arrow: a triangle with its tip at (0, 0), 11 rows, then a stem down and right.
bool InArrow(int px, int py) {
  if (py < 0 || px < 0) return false;
  if (py < 11) return px <= py * 7 / 10;
  return py < 16 && px >= (py - 11) + 3 && px <= (py - 11) + 4;
}

// The hourglass: two triangles meeting in the middle of a 13 x 15 box, with lids.
bool InHourglass(int px, int py) {
  if (px < 0 || px > 12 || py < 0 || py > 14) return false;
  if (py == 0 || py == 14) return true;
  const int half = std::abs(py - 7);  // 0 at the waist
  return std::abs(px - 6) <= half - 1 || std::abs(px - 6) <= 0;
}

ShapePixel At(int shape, int px, int py) {
  const auto inside = [shape](int x, int y) {
    return shape == mouse_shapes::kWait ? InHourglass(x, y) : InArrow(x, y);
  };
  if (!inside(px, py)) return {};
  const bool rim =
      !inside(px - 1, py) || !inside(px + 1, py) || !inside(px, py - 1) || !inside(px, py + 1);
  return {true, rim};
}

}  // namespace

void DrawPointer(std::span<uint8_t> frame, int x, int y, int shape) {
  // The hourglass's hot spot is its middle, the arrow's its tip.
  const int hot_x = shape == mouse_shapes::kWait ? 6 : 0;
  const int hot_y = shape == mouse_shapes::kWait ? 7 : 0;
  for (int py = 0; py < 16; ++py) {
    for (int px = 0; px < 16; ++px) {
      const ShapePixel pixel = At(shape, px, py);
      if (!pixel.inside) continue;
      const int sx = x - hot_x + px;
      const int sy = y - hot_y + py;
      if (sx < 0 || sx >= kWidth || sy < 0 || sy >= kHeight) continue;
      frame[static_cast<size_t>(sy) * kWidth + sx] = pixel.rim ? kPointerBlack : kPointerWhite;
    }
  }
}

}  // namespace pc::sdl
