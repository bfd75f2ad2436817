#pragma once

#include <optional>
#include <string_view>
#include <vector>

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

// How the 640 x 350 screen becomes window pixels.
enum class ScaleMode {
  // 4:3 as on a PC monitor with every screen row of equal weight: each screen pixel
  // becomes a block of j x k pixels (nearest sampling), the smallest such picture at or
  // above the 4:3 view, which is then averaged down to the view with an exact box
  // filter. A window row takes at most two screen rows, so an edge blurs over one row.
  kSharp,
  // Whole multiples on both axes: every screen column exactly j window columns and
  // every row exactly k window rows, the pair that fits with k / j nearest 480 / 350.
  kInteger,
};

// "sharp" or "integer", in any case (the values of VOC_SCALE).
std::optional<ScaleMode> ScaleModeNamed(std::string_view name);

// Where the picture lies in a window of `width` x `height` pixels, centred with black
// around it, and the whole multiples it is built from.
struct PictureLayout {
  ViewRect view;
  int whole_x = 1;  // j: window columns per screen column before the box filter
  int whole_y = 1;  // k: window rows per screen row before the box filter
  bool operator==(const PictureLayout&) const = default;
};
// In the integer mode a window smaller than 640 x 350 has no whole pair: it gets the
// sharp picture.
PictureLayout LayOut(ScaleMode mode, int width, int height);

struct WindowSize {
  int w = 0;
  int h = 0;
  bool operator==(const WindowSize&) const = default;
};
// The client size a window opens at in a desktop area of `width` x `height` (the usable
// desktop less the window frame): sharp, the largest 4:3 size that fits; integer, the
// integer picture (the sharp size where not even 1 x 1 fits).
WindowSize OpeningSize(ScaleMode mode, int width, int height);

// The window manager's frame around a client area, in pixels.
struct WindowFrame {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};
// Where a window's client area opens in the usable desktop `desktop` so that it and its
// `frame` fit: OpeningSize for the room the frame leaves, centred in that room.
ViewRect OpeningPlace(ScaleMode mode, const ViewRect& desktop, const WindowFrame& frame);

// The share of one screen pixel in one window pixel.
struct Tap {
  int source = 0;
  int weight = 0;
  bool operator==(const Tap&) const = default;
};
// One axis of the box filter: `source` screen pixels, each `whole` pixels of the
// whole-multiple picture, averaged down to `output` window pixels. Element i lists the
// screen pixels window pixel i covers, with the length of each inside it measured in
// 1 / `output` of a whole-multiple pixel, so the weights of every window pixel sum to
// whole x source.
std::vector<std::vector<Tap>> AxisTaps(int source, int whole, int output);

}  // namespace pc::sdl
