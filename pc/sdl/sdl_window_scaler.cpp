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
// The weighted mean of two 0x00RRGGBB colours with weights out of 256 that sum to 256.
inline uint32_t Mix2(uint32_t a, uint32_t b, uint32_t weight_a, uint32_t weight_b) {
  const uint32_t red_blue = (a & 0x00FF00FF) * weight_a + (b & 0x00FF00FF) * weight_b + 0x00800080;
  const uint32_t green = (a & 0x0000FF00) * weight_a + (b & 0x0000FF00) * weight_b + 0x00008000;
  return ((red_blue >> 8) & 0x00FF00FF) | ((green >> 8) & 0x0000FF00);
}

inline uint32_t Mix(const uint32_t* colours, int stride, const uint16_t* weights, int count) {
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
    size_t heaviest = weights.size();
    for (const Tap& tap : taps[i]) {
      const auto weight = static_cast<uint16_t>((tap.weight * int64_t{256} + total / 2) / total);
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
  columns_.Build(kWidth, layout_.whole_x, layout_.view.w);
  rows_.Build(kHeight, layout_.whole_y, layout_.view.h);
  scaled_.assign(static_cast<size_t>(kHeight) * layout_.view.w, 0);
  // Where each screen row's scaled pixels live: in the first window row that shows that
  // screen row alone, when the window's pixels are those values as they are (no alpha, no
  // other channel order) and no window row takes more than two screen rows; else in
  // `scaled_`. A row scaled into the window so needs no copy there.
  const bool plain = target.red_shift == 16 && target.green_shift == 8 && target.blue_shift == 0;
  const bool in_window = plain && target.alpha == 0 && layout_.view.h >= kHeight;
  scaled_row_.assign(kHeight, nullptr);
  for (int r = 0; r < kHeight; ++r) {
    scaled_row_[r] = scaled_.data() + static_cast<size_t>(r) * layout_.view.w;
  }
  home_.assign(static_cast<size_t>(layout_.view.h), false);
  if (in_window) {
    for (int y = layout_.view.h - 1; y >= 0; --y) {
      if (rows_.count[y] != 1) continue;
      const int r = rows_.first[y];
      scaled_row_[r] = target.pixels + static_cast<ptrdiff_t>(layout_.view.y + y) * target.pitch +
                       layout_.view.x;
      home_[y] = true;
    }
    // Only the first such window row of a screen row is its home.
    std::vector<bool> seen(kHeight, false);
    for (int y = 0; y < layout_.view.h; ++y) {
      if (!home_[y]) continue;
      const int r = rows_.first[y];
      home_[y] = !seen[r];
      seen[r] = true;
    }
  }
  last_.assign(static_cast<size_t>(kWidth) * kHeight, 0);
  dirty_begin_.assign(kHeight, 0);
  dirty_end_.assign(kHeight, 0);
  whole_ = true;
}

void FrameScaler::ScaleRow(int row, std::span<const uint32_t> frame, int begin, int end) {
  const uint32_t* in = frame.data() + static_cast<size_t>(row) * kWidth;
  uint32_t* out = scaled_row_[row];
  for (int x = begin; x < end; ++x) {
    const uint32_t* colours = in + columns_.first[x];
    const int count = columns_.count[x];
    // Most window columns take one screen column, or two of the same colour (a run of
    // background, a stroke): those need no weights.
    if (count == 1 || (count == 2 && colours[0] == colours[1])) {
      out[x] = colours[0];
    } else if (count == 2) {
      const uint16_t* weights = &columns_.weights[columns_.offset[x]];
      out[x] = Mix2(colours[0], colours[1], weights[0], weights[1]);
    } else {
      out[x] = Mix(colours, 1, &columns_.weights[columns_.offset[x]], count);
    }
  }
}

void FrameScaler::WriteRow(int y, int begin, int end) {
  const int width = layout_.view.w;
  if (home_[y]) return;  // its screen row was scaled straight into it
  const uint32_t* rows = scaled_row_[rows_.first[y]];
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
    const uint32_t* next = scaled_row_[rows_.first[y] + 1];
    // Two screen rows alike there (most of the picture, between its lines) blend to
    // either: a copy.
    if (alpha == 0 &&
        std::memcmp(rows + begin, next + begin, static_cast<size_t>(end - begin) * 4) == 0) {
      std::memcpy(out + begin, rows + begin, static_cast<size_t>(end - begin) * sizeof(uint32_t));
      return;
    }
    for (int x = begin; x < end; ++x) {
      const uint32_t a = rows[x];
      const uint32_t b = next[x];
      out[x] = (a == b ? a : Mix2(a, b, upper, lower)) | alpha;
    }
    return;
  }
  for (int x = begin; x < end; ++x) {
    const uint32_t c = count == 1 ? rows[x] : Mix(rows + x, width, weights, count);
    out[x] = plain ? (c | alpha)
                   : (((c >> 16) & 0xFF) << target_.red_shift |
                      ((c >> 8) & 0xFF) << target_.green_shift | (c & 0xFF) << target_.blue_shift |
                      alpha);
  }
}

std::vector<ViewRect> FrameScaler::Draw(std::span<const uint32_t> frame) {
  std::vector<ViewRect> changed;
  if (frame.size() != last_.size() || target_.pixels == nullptr) return changed;
  const ViewRect& view = layout_.view;
  if ((view.w == 0 || view.h == 0) && !whole_) return changed;
  if (whole_) {
    for (int y = 0; y < target_.height; ++y) {
      std::fill_n(target_.pixels + static_cast<ptrdiff_t>(y) * target_.pitch, target_.width,
                  target_.alpha);
    }
  }
  for (int r = 0; r < kHeight; ++r) {
    const uint32_t* now = frame.data() + static_cast<size_t>(r) * kWidth;
    const uint32_t* before = last_.data() + static_cast<size_t>(r) * kWidth;
    dirty_begin_[r] = dirty_end_[r] = 0;
    int left = 0;
    int right = kWidth - 1;
    if (!whole_) {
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
      const int run_end = std::max(run.x + run.w, view.x + end);
      run.x = std::min(run.x, view.x + begin);
      run.w = run_end - run.x;
      ++run.h;
    }
  }
  close_run();
  std::copy(frame.begin(), frame.end(), last_.begin());
  if (whole_) {
    changed.assign(1, ViewRect{0, 0, target_.width, target_.height});
    whole_ = false;
  }
  return changed;
}

}  // namespace pc::sdl
