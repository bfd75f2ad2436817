/*
 * Turns 640 x 350 frames into window pixels in two passes, across and then down, redoing just the
 * parts that differ from the frame before. Reset must come first: it turns the layout into
 * fixed-point weights for both axes and asks for a full paint. Draw then compares the frame with
 * last_, has ScaleRow refresh the changed stretch of each screen row in scaled_, and has WriteRow
 * blend those rows into the target. Columns and rows passed between them count from the picture's
 * corner, not the window's.
 */
#include "pc/sdl/sdl_window_scaler.h"

#include <algorithm>
#include <cstring>

#include "pc/graphics_screen.h"

namespace pc::sdl {
namespace {

constexpr int kWidth = GraphicsScreen::kWidth;
constexpr int kHeight = GraphicsScreen::kHeight;

// The weighted mean of `count` 0x00RRGGBB colours, `stride` apart, with weights out of
// 256: red and blue in one product, green in another (each channel times 256 still fits
// below the next).
inline uint32_t Mix(const uint32_t* colours, int stride, const uint16_t* weights, int count) {
  // Half of 256 in each channel, so the shift by 8 rounds to nearest: 0 and 255 at 128 each give
  // 32640 + 128 = 32768, which becomes 128. The weights must not sum past 256, or blue would carry
  // into red.
  uint32_t red_blue = 0x00800080;  // rounding
  uint32_t green = 0x00008000;
  for (int t = 0; t < count; ++t) {
    const uint32_t c = colours[static_cast<ptrdiff_t>(t) * stride];
    red_blue += (c & 0x00FF00FF) * weights[t];
    green += (c & 0x0000FF00) * weights[t];
  }
  return ((red_blue >> 8) & 0x00FF00FF) | ((green >> 8) & 0x0000FF00);
}

}  // namespace

// Stores the weights of all window pixels back to back, and also inverts the mapping: reach_begin
// and reach_end bound the window pixels a screen pixel touches, the end exclusive. With 640
// columns, whole 2 and output 1280, screen column 333 gets 666 and 668.
void FrameScaler::Axis::Build(int source, int whole, int output) {
  const auto taps = AxisTaps(source, whole, output);
  const int64_t total = int64_t{whole} * source;
  first.assign(taps.size(), 0);
  offset.assign(taps.size(), 0);
  count.assign(taps.size(), 0);
  weights.clear();
  reach_begin.assign(static_cast<size_t>(source), output);
  reach_end.assign(static_cast<size_t>(source), 0);
  for (size_t i = 0; i < taps.size(); ++i) {
    offset[i] = static_cast<int>(weights.size());
    first[i] = taps[i].empty() ? 0 : taps[i].front().source;
    int sum = 0;
    // The heaviest tap absorbs the rounding error, where it matters least: three equal taps round
    // to 85 each, 255 in all, so the first becomes 86.
    size_t heaviest = weights.size();
    for (const Tap& tap : taps[i]) {
      const auto weight = static_cast<uint16_t>((tap.weight * int64_t{256} + total / 2) / total);
      // The first tap has to be taken unseen, because weights[heaviest] does not exist until it is
      // pushed.
      if (weights.size() == static_cast<size_t>(offset[i]) || weight > weights[heaviest]) {
        heaviest = weights.size();
      }
      weights.push_back(weight);
      sum += weight;
      reach_begin[tap.source] = std::min(reach_begin[tap.source], static_cast<int>(i));
      reach_end[tap.source] = std::max(reach_end[tap.source], static_cast<int>(i) + 1);
    }
    count[i] = static_cast<int>(taps[i].size());
    // The rounded weights make a whole again: a one-colour box stays that colour.
    if (count[i] > 0) weights[heaviest] = static_cast<uint16_t>(weights[heaviest] + 256 - sum);
  }
}

void FrameScaler::Reset(const PictureLayout& layout, const PixelTarget& target) {
  layout_ = layout;
  target_ = target;
  // The picture never reaches past the target.
  layout_.view.w = std::clamp(layout_.view.w, 0, std::max(0, target.width - layout_.view.x));
  layout_.view.h = std::clamp(layout_.view.h, 0, std::max(0, target.height - layout_.view.y));
  // Built from the clamped view, since the axes and scaled_ must agree on its size.
  columns_.Build(kWidth, layout_.whole_x, layout_.view.w);
  rows_.Build(kHeight, layout_.whole_y, layout_.view.h);
  scaled_.assign(static_cast<size_t>(kHeight) * layout_.view.w, 0);
  last_.assign(static_cast<size_t>(kWidth) * kHeight, 0);
  dirty_begin_.assign(kHeight, 0);
  dirty_end_.assign(kHeight, 0);
  // last_ holds no painted frame yet, so the next Draw must not compare against it.
  whole_ = true;
}

// Columns outside begin to end keep what earlier frames left there, which WriteRow relies on. A
// single tap has the full weight of 256, so its colour is copied unmixed.
void FrameScaler::ScaleRow(int row, std::span<const uint32_t> frame, int begin, int end) {
  const uint32_t* in = frame.data() + static_cast<size_t>(row) * kWidth;
  uint32_t* out = scaled_.data() + static_cast<size_t>(row) * layout_.view.w;
  for (int x = begin; x < end; ++x) {
    const uint32_t* colours = in + columns_.first[x];
    out[x] = columns_.count[x] == 1
                 ? colours[0]
                 : Mix(colours, 1, &columns_.weights[columns_.offset[x]], columns_.count[x]);
  }
}

// Needs a row with at least one tap, and scaled_ up to date between begin and end for each screen
// row it blends.
void FrameScaler::WriteRow(int y, int begin, int end) {
  const int width = layout_.view.w;
  const uint32_t* rows = scaled_.data() + static_cast<size_t>(rows_.first[y]) * width;
  const uint16_t* weights = &rows_.weights[rows_.offset[y]];
  const int count = rows_.count[y];
  uint32_t* out =
      target_.pixels + static_cast<ptrdiff_t>(layout_.view.y + y) * target_.pitch + layout_.view.x;
  const uint32_t alpha = target_.alpha;
  const bool plain = target_.red_shift == 16 && target_.green_shift == 8 && target_.blue_shift == 0;
  if (plain && count == 1) {  // most rows: a copy of one scaled screen row
    if (alpha == 0) {
      std::memcpy(out + begin, rows + begin, static_cast<size_t>(end - begin) * sizeof(uint32_t));
    } else {
      for (int x = begin; x < end; ++x) out[x] = rows[x] | alpha;
    }
    return;
  }
  if (plain && count == 2) {  // a row across the edge of two screen rows
    const uint32_t upper = weights[0];
    const uint32_t lower = weights[1];
    const uint32_t* next = rows + width;
    for (int x = begin; x < end; ++x) {
      const uint32_t a = rows[x];
      const uint32_t b = next[x];
      const uint32_t red_blue = (a & 0x00FF00FF) * upper + (b & 0x00FF00FF) * lower + 0x00800080;
      const uint32_t green = (a & 0x0000FF00) * upper + (b & 0x0000FF00) * lower + 0x00008000;
      out[x] = ((red_blue >> 8) & 0x00FF00FF) | ((green >> 8) & 0x0000FF00) | alpha;
    }
    return;
  }
  for (int x = begin; x < end; ++x) {
    // Vertical neighbours lie one view width apart in scaled_, hence the stride.
    const uint32_t c = count == 1 ? rows[x] : Mix(rows + x, width, weights, count);
    out[x] = plain ? (c | alpha)
                   : (((c >> 16) & 0xFF) << target_.red_shift |
                      ((c >> 8) & 0xFF) << target_.green_shift | (c & 0xFF) << target_.blue_shift |
                      alpha);
  }
}

std::vector<ViewRect> FrameScaler::Draw(std::span<const uint32_t> frame) {
  std::vector<ViewRect> changed;
  // Returning here leaves whole_ set, so a full paint still pending is not lost.
  if (frame.size() != last_.size() || target_.pixels == nullptr) return changed;
  const ViewRect& view = layout_.view;
  if ((view.w == 0 || view.h == 0) && !whole_) return changed;
  if (whole_) {
    for (int y = 0; y < target_.height; ++y) {
      std::fill_n(target_.pixels + static_cast<ptrdiff_t>(y) * target_.pitch, target_.width,
                  target_.alpha);
    }
  }
  // This loop must finish before window rows are written, since one of those can blend several
  // screen rows. Unchanged rows are skipped because scaled_ still holds them.
  for (int r = 0; r < kHeight; ++r) {
    const uint32_t* now = frame.data() + static_cast<size_t>(r) * kWidth;
    const uint32_t* before = last_.data() + static_cast<size_t>(r) * kWidth;
    dirty_begin_[r] = dirty_end_[r] = 0;
    int left = 0;
    int right = kWidth - 1;
    if (!whole_) {
      // Past this test a difference is certain, so the two scans below stop without a bounds
      // check.
      if (std::memcmp(now, before, kWidth * sizeof(uint32_t)) == 0) continue;
      while (now[left] == before[left]) ++left;
      while (now[right] == before[right]) --right;
    }
    dirty_begin_[r] = columns_.reach_begin[left];
    dirty_end_[r] = columns_.reach_end[right];
    ScaleRow(r, frame, dirty_begin_[r], dirty_end_[r]);
  }
  // Window rows in runs: each run one rectangle as wide as its widest change.
  ViewRect run{};
  const auto close_run = [&] {
    if (run.h > 0) changed.push_back(run);
    run = ViewRect{};
  };
  for (int y = 0; y < view.h; ++y) {
    int begin = view.w;
    int end = 0;
    for (int t = 0; t < rows_.count[y]; ++t) {
      const int r = rows_.first[y] + t;
      if (dirty_begin_[r] >= dirty_end_[r]) continue;
      begin = std::min(begin, dirty_begin_[r]);
      end = std::max(end, dirty_end_[r]);
    }
    if (begin >= end) {
      close_run();
      continue;
    }
    WriteRow(y, begin, end);
    if (run.h == 0) {
      run = ViewRect{view.x + begin, view.y + y, end - begin, 1};
    } else {
      // The right edge is taken before run.x moves: a run at 100 of width 10 joined by columns 95
      // to 105 ends at 110, so x becomes 95 and w 15.
      const int run_end = std::max(run.x + run.w, view.x + end);
      run.x = std::min(run.x, view.x + begin);
      run.w = run_end - run.x;
      ++run.h;
    }
  }
  // A run that reaches the bottom row has no clean row after it to close it.
  close_run();
  std::copy(frame.begin(), frame.end(), last_.begin());
  if (whole_) {
    // The border was painted too, so one rectangle for the whole target replaces the runs.
    changed.assign(1, ViewRect{0, 0, target_.width, target_.height});
    whole_ = false;
  }
  return changed;
}

}  // namespace pc::sdl
