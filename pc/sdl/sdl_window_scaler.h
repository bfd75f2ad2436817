#pragma once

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
  // The display copies rows itself: a window row that repeats another one is then not
  // written, and SourceRow tells where its pixels are.
  bool shared_rows = false;
};

// Scales 640 x 350 frames of 0x00RRGGBB pixels into window pixels as a PictureLayout
// places them, black around the picture. Only what changed since the last frame is
// computed again: the screen rows and columns that differ, and the window pixels whose
// box covers them.
class FrameScaler {
 public:
  // A new window surface or layout: the next Draw paints the whole target.
  void Reset(const PictureLayout& layout, const PixelTarget& target);
  // Paints `frame` (640 x 350) and returns the window rectangles it changed.
  std::vector<ViewRect> Draw(std::span<const uint32_t> frame);
  // The target row that holds window row `y`'s pixels: `y` itself unless the target
  // shares rows and `y` repeats that one.
  int SourceRow(int y) const { return source_row_[static_cast<size_t>(y)]; }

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

  void ScaleRow(int row, std::span<const uint32_t> frame, int begin, int end);
  void WriteRow(int y, int begin, int end);

  PictureLayout layout_;
  PixelTarget target_;
  Axis columns_;
  Axis rows_;
  std::vector<uint32_t> scaled_;  // every screen row scaled across: 350 x view width
  // Each screen row's scaled pixels: in `scaled_`, or in the window row that is its home.
  std::vector<uint32_t*> scaled_row_;
  std::vector<bool> home_;        // per window row: it holds its screen row's scaled pixels
  std::vector<int> source_row_;   // per target row: SourceRow
  std::vector<uint32_t> last_;    // the frame painted last
  std::vector<int> dirty_begin_;  // per screen row: window columns to repaint, or empty
  std::vector<int> dirty_end_;
  bool whole_ = true;
};

}  // namespace pc::sdl
