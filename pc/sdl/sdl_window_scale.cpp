/*
 * Works out, in integers and without kept state, how the 640 x 350 screen becomes a 4:3 picture in
 * a window. LayOut and OpeningPlace choose rectangles by way of the same Sharp or Integer fit,
 * AxisTaps gives the share of each screen pixel in a window pixel, and WindowToScreen maps window
 * points back to screen pixels.
 */
#include "pc/sdl/sdl_window_scale.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "pc/graphics_screen.h"

namespace pc::sdl {
namespace {

constexpr int kWidth = GraphicsScreen::kWidth;
constexpr int kHeight = GraphicsScreen::kHeight;
// The picture at 1x: 640 x 350 shown at 4:3.
constexpr int kViewWidth = 640;
constexpr int kViewHeight = 480;

ViewRect Centred(int width, int height, int w, int h) {
  return ViewRect{(width - w) / 2, (height - h) / 2, w, h};
}

// The largest 4:3 rectangle in `width` x `height`.
WindowSize Fit4By3(int width, int height) {
  // Cross-multiplied to compare the ratios without rounding. For 1000 x 600, 3000 exceeds 2400, so
  // the height limits and the result is 800 x 600.
  if (static_cast<int64_t>(width) * 3 <= static_cast<int64_t>(height) * 4) {
    return {width, width * 3 / 4};
  }
  return {height * 4 / 3, height};
}

// The multiples round up, so the enlarged screen covers the view: 800 x 600 gives 2 and 2, that is
// 1280 x 700. The floor of 1 covers a side that shrank to 0.
PictureLayout Sharp(int width, int height) {
  const WindowSize size = Fit4By3(width, height);
  return PictureLayout{Centred(width, height, size.w, size.h),
                       std::max(1, (size.w + kWidth - 1) / kWidth),
                       std::max(1, (size.h + kHeight - 1) / kHeight)};
}

// The whole pair (j, k) that fits with k / j nearest 480 / 350; of pairs as near, the
// largest. Nothing when not even 1 x 1 fits.
std::optional<PictureLayout> Integer(int width, int height) {
  int best_j = 0;
  int best_k = 0;
  for (int j = 1; j * kWidth <= width; ++j) {
    for (int k = 1; k * kHeight <= height; ++k) {
      if (best_j == 0) {
        best_j = j;
        best_k = k;
        continue;
      }
      // |k / j - 480 / 350| compared exactly: |350 k - 480 j| / j.
      const int64_t off = std::abs(int64_t{kHeight} * k - int64_t{kViewHeight} * j);
      const int64_t best_off = std::abs(int64_t{kHeight} * best_k - int64_t{kViewHeight} * best_j);
      const int64_t lhs = off * best_j;
      const int64_t rhs = best_off * j;
      // Both sides are multiplied by the two j values to avoid fractions. In 1280 x 1050, 1 x 1 is
      // off by 130; 2 x 2 ties (260 against 260) and wins by size; 2 x 3 then wins with 180
      // against 520.
      if (lhs < rhs || (lhs == rhs && j * k > best_j * best_k)) {
        best_j = j;
        best_k = k;
      }
    }
  }
  if (best_j == 0) return std::nullopt;
  return PictureLayout{Centred(width, height, best_j * kWidth, best_k * kHeight), best_j, best_k};
}

}  // namespace

std::optional<ScaleMode> ScaleModeNamed(std::string_view name) {
  // The length is compared first, since a string_view need not end in a null; letter case is
  // ignored.
  const auto is = [name](const char* word) {
    return name.size() == std::char_traits<char>::length(word) &&
           strncasecmp(name.data(), word, name.size()) == 0;
  };
  if (is("sharp")) return ScaleMode::kSharp;
  if (is("integer")) return ScaleMode::kInteger;
  return std::nullopt;
}

PictureLayout LayOut(ScaleMode mode, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  if (mode == ScaleMode::kInteger) {
    if (const auto layout = Integer(width, height)) return *layout;
  }
  // Integer mode also lands here when not even 1 x 1 fits: a 500 x 400 window gets a 500 x 375
  // picture.
  return Sharp(width, height);
}

WindowSize OpeningSize(ScaleMode mode, int width, int height) {
  if (width < 1 || height < 1) return {kViewWidth, kViewHeight};
  if (mode == ScaleMode::kInteger) {
    if (const auto layout = Integer(width, height)) return {layout->view.w, layout->view.h};
  }
  const WindowSize size = Fit4By3(width, height);
  // A tiny room can round a side to 0, as 1 x 1 gives 1 x 0, so each side is kept at 1 or more.
  return {std::max(size.w, 1), std::max(size.h, 1)};
}

ViewRect OpeningPlace(ScaleMode mode, const ViewRect& desktop, const WindowFrame& frame) {
  const int room_w = desktop.w - frame.left - frame.right;
  const int room_h = desktop.h - frame.top - frame.bottom;
  const WindowSize size = OpeningSize(mode, room_w, room_h);
  // The result is the window's inside, without its frame. A 1920 x 1080 desktop at 0, 0 with a
  // 30-pixel top frame leaves 1920 x 1050, so a sharp window is 1400 x 1050 at 260, 30. The floor
  // of 0 keeps the frame's top left corner on the desktop when the window exceeds the room.
  return ViewRect{desktop.x + frame.left + std::max(0, (room_w - size.w) / 2),
                  desktop.y + frame.top + std::max(0, (room_h - size.h) / 2), size.w, size.h};
}

std::vector<std::vector<Tap>> AxisTaps(int source, int whole, int output) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(std::max(output, 0)));
  if (source <= 0 || whole <= 0) return taps;
  // In units of 1 / output of a whole-multiple pixel: window pixel i spans
  // [i M, (i + 1) M) of the whole-multiple picture (M = whole x source pixels), and
  // screen pixel s spans [s whole output, (s + 1) whole output).
  const int64_t picture = int64_t{whole} * source;
  const int64_t block = int64_t{whole} * output;
  for (int i = 0; i < output; ++i) {
    const int64_t begin = i * picture;
    const int64_t end = begin + picture;
    // Starts at the screen pixel that holds `begin`. With source 2, whole 2 and output 3, the
    // window pixels get weights 4 of pixel 0, then 2 and 2, then 4 of pixel 1; each sum equals
    // `picture`.
    for (int64_t s = begin / block; s < source && s * block < end; ++s) {
      const int64_t overlap = std::min(end, (s + 1) * block) - std::max(begin, s * block);
      if (overlap > 0) taps[i].push_back(Tap{static_cast<int>(s), static_cast<int>(overlap)});
    }
  }
  return taps;
}

ScreenPoint WindowToScreen(int wx, int wy, const ViewRect& view) {
  if (view.w <= 0 || view.h <= 0) return {};
  const int x = static_cast<int>((static_cast<int64_t>(wx - view.x) * kWidth) / view.w);
  const int y = static_cast<int>((static_cast<int64_t>(wy - view.y) * kHeight) / view.h);
  // Points in the black border clamp to the nearest edge pixel.
  return ScreenPoint{std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1)};
}

}  // namespace pc::sdl
