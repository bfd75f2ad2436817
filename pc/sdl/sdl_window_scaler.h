#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "pc/sdl/sdl_window_scale.h"

namespace pc::sdl {

// 32-bit window pixels: where each 8-bit channel sits, and the alpha bits to set.
struct PixelTarget {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;  // pixels from one row to the next
  int red_shift = 16;
  int green_shift = 8;
  int blue_shift = 0;
  uint32_t alpha = 0;
  // The display copies rows itself: a window row that repeats another one, or the parts
  // of a row that repeat another one's pixels, are then not written; the display takes
  // them from that row (ShownRect::from_y).
  bool shared_rows = false;
};

// Window pixels to show: the rectangle `to`, whose top row's pixels are in target row
// `from_y` at the same columns (and each next row's in the row after). `from_y` is `to.y`
// unless the target shares rows. Shown in order: a later one may cover part of an
// earlier one.
struct ShownRect {
  ViewRect to;
  int from_y = 0;
  friend bool operator==(const ShownRect&, const ShownRect&) = default;
};

// A frame's colours: the 0x00RRGGBB colour of each value a frame pixel may hold.
using FrameColours = std::array<uint32_t, 256>;

// Scales 640 x 350 frames of colour values (one byte a pixel, shown in FrameColours)
// into window pixels as a PictureLayout places them, black around the picture. Only what
// changed since the last frame is painted again: the runs of screen pixels in each row
// that differ, and the window pixels whose box covers them. Each window pixel is
// computed from the screen's values and their colours; a window row between two screen
// rows takes the pixels of the upper one's row where the two screen rows are alike, and
// another row that shows the same screen row takes the pixels of the one above (on a
// target that shares rows, the display takes them from there).
class FrameScaler {
 public:
  // A new window surface or layout: the next Draw paints the whole target.
  void Reset(const PictureLayout& layout, const PixelTarget& target);
  // Paints `frame` (640 x 350) in `colours` and returns the window pixels to show again
  // (none when nothing changed), kept until the next Draw or Reset.
  std::span<const ShownRect> Draw(std::span<const uint8_t> frame, const FrameColours& colours);

 private:
  // One axis of the box filter in fixed point: window pixel i takes `count[i]` screen
  // pixels from `source[i]` on, with weights out of 256 from `weights[offset[i]]`.
  struct Axis {
    std::vector<int> first;
    std::vector<int> offset;
    std::vector<int> count;
    std::vector<uint16_t> weights;
    // The window pixels each screen pixel reaches: first and last.
    std::vector<int> reach_begin;
    std::vector<int> reach_end;
    void Build(int source, int whole, int output);
  };
  // Window columns [begin, end).
  struct Span {
    int begin = 0;
    int end = 0;
  };

  // The window columns of screen row `row` that changed from `before` to `now`, added
  // to `spans_` in order.
  void FindChanges(const uint8_t* now, const uint8_t* before);
  // Paints `span` of a window row that shows screen rows `upper` and `lower` (the same
  // row when it shows one) with these weights out of 256, as 0x00RRGGBB.
  void PaintSpan(const uint8_t* upper, const uint8_t* lower, uint32_t weight_upper,
                 uint32_t weight_lower, uint32_t* out, const Span& span) const;
  // Paints window columns [begin, end) of window row `y` of the picture.
  void PaintRow(std::span<const uint8_t> frame, int y, int begin, int end);
  // Copies the pixels of `row_spans_` from target row `from` into target row `to`.
  void CopySpans(int from, int to);
  // Paints the window pixels of `span` in window row `y`, which takes two screen rows,
  // whose boxes cover screen pixels that differ between the two; on a target that shares
  // rows, adds each painted run to `patches_`.
  void PaintDifferences(std::span<const uint8_t> frame, int y, const Span& span);

  PictureLayout layout_;
  PixelTarget target_;
  bool plain_ = true;  // the target takes 0x00RRGGBB as it is
  Axis columns_;
  Axis rows_;
  FrameColours colours_{};  // the colours of the frame painted last
  // Per target row: the row that holds its pixels, itself unless the target shares rows
  // and it repeats that one.
  std::vector<int> source_row_;
  std::vector<int> alone_;     // per screen row: the first target row showing it alone
  std::vector<uint8_t> last_;  // the frame painted last
  // The window columns to repaint: screen row r's spans are spans_[first_span_[r] ..
  // first_span_[r + 1]).
  std::vector<Span> spans_;
  std::vector<int> first_span_;
  std::vector<Span> row_spans_;     // a window row's spans, while it is written
  std::vector<uint32_t> mixed_;     // a window pixel's colour in each screen row it takes
  std::vector<ShownRect> shown_;    // what Draw returned last
  std::vector<ShownRect> patches_;  // painted runs of rows shown over their upper row's pixels
  bool whole_ = true;
};

}  // namespace pc::sdl
