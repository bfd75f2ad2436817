#include "pc/sdl/sdl_window_scaler.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pc/graphics_screen.h"

namespace pc::sdl {
namespace {

constexpr int kWidth = GraphicsScreen::kWidth;
constexpr int kHeight = GraphicsScreen::kHeight;

// The weighted mean of two 0x00RRGGBB colours with weights out of 256 that sum to 256.
inline uint32_t Mix2(uint32_t a, uint32_t b, uint32_t weight_a, uint32_t weight_b) {
  const uint32_t red_blue = (a & 0x00FF00FF) * weight_a + (b & 0x00FF00FF) * weight_b + 0x00800080;
  const uint32_t green = (a & 0x0000FF00) * weight_a + (b & 0x0000FF00) * weight_b + 0x00008000;
  return ((red_blue >> 8) & 0x00FF00FF) | ((green >> 8) & 0x0000FF00);
}

// out[0 .. count) = colour.
inline void Fill(uint32_t* out, int count, uint32_t colour) {
  int x = 0;
#if defined(__SSE2__)
  // Sixteen bytes a store: a run of background is most of a row.
  const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
  for (; x + 4 <= count; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), four);
#endif
  for (; x < count; ++x) out[x] = colour;
}

// out[x] = Mix2(a[x], b[x], weight_a, weight_b) | alpha for x in [begin, end).
void MixRows(const uint32_t* a, const uint32_t* b, uint32_t weight_a, uint32_t weight_b,
             uint32_t alpha, uint32_t* out, int begin, int end) {
  int x = begin;
#if defined(__SSE2__)
  // Four pixels at a time, each channel in a 16-bit lane: the same sums as Mix2 (at most
  // 255 x 256 + 128, so they fit), the same rounding.
  const __m128i zero = _mm_setzero_si128();
  const __m128i wa = _mm_set1_epi16(static_cast<int16_t>(weight_a));
  const __m128i wb = _mm_set1_epi16(static_cast<int16_t>(weight_b));
  const __m128i half = _mm_set1_epi16(0x80);
  const __m128i top = _mm_set1_epi32(static_cast<int>(alpha));
  const auto mix = [&](__m128i pa, __m128i pb) {
    const __m128i sum =
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(pa, wa), _mm_mullo_epi16(pb, wb)), half);
    return _mm_srli_epi16(sum, 8);
  };
  for (; x + 4 <= end; x += 4) {
    const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
    const __m128i low = mix(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero));
    const __m128i high = mix(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(pb, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                     _mm_or_si128(_mm_packus_epi16(low, high), top));
  }
#endif
  for (; x < end; ++x)
    out[x] = (a[x] == b[x] ? a[x] : Mix2(a[x], b[x], weight_a, weight_b)) | alpha;
}

// The weighted mean of `count` 0x00RRGGBB colours, `stride` apart, with weights out of
// 256: red and blue in one product, green in another (each channel times 256 still fits
// below the next).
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
  source_row_.resize(static_cast<size_t>(std::max(target.height, 0)));
  for (int y = 0; y < target.height; ++y) source_row_[y] = y;
  if (in_window && target.shared_rows) {
    // The other window rows that show one screen row alone repeat its home.
    for (int y = 0; y < layout_.view.h; ++y) {
      if (rows_.count[y] != 1 || home_[y]) continue;
      source_row_[layout_.view.y + y] =
          static_cast<int>((scaled_row_[rows_.first[y]] - target.pixels) / target.pitch);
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
  for (int x = begin; x < end;) {
    const int first = columns_.first[x];
    const uint32_t* colours = in + first;
    const int count = columns_.count[x];
    bool one_colour = true;
    for (int t = 1; t < count && one_colour; ++t) one_colour = colours[t] == colours[0];
    if (one_colour) {
      // Most window columns lie in a run of screen pixels of one colour (background, a
      // stroke): every window column up to the first that reaches past the run is that
      // colour.
      int past = first + count;
      while (past < kWidth && in[past] == colours[0]) ++past;
      const int stop = past < kWidth ? std::min(end, columns_.reach_begin[past]) : end;
      Fill(out + x, stop - x, colours[0]);
      x = stop;
      continue;
    }
    const uint16_t* weights = &columns_.weights[columns_.offset[x]];
    out[x] = count == 2 ? Mix2(colours[0], colours[1], weights[0], weights[1])
                        : Mix(colours, 1, weights, count);
    ++x;
  }
}

void FrameScaler::WriteRow(int y, int begin, int end) {
  const int width = layout_.view.w;
  if (home_[y]) return;  // its screen row was scaled straight into it
  if (source_row_[layout_.view.y + y] != layout_.view.y + y) return;  // the display repeats it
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
    MixRows(rows, next, upper, lower, alpha, out, begin, end);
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
      // The changed span, found four pixels at a time.
      while (std::memcmp(now + left, before + left, 4 * sizeof(uint32_t)) == 0) left += 4;
      while (now[left] == before[left]) ++left;
      while (std::memcmp(now + right - 3, before + right - 3, 4 * sizeof(uint32_t)) == 0)
        right -= 4;
      while (now[right] == before[right]) --right;
    }
    dirty_begin_[r] = columns_.reach_begin[left];
    dirty_end_[r] = columns_.reach_end[right];
    std::memcpy(last_.data() + static_cast<size_t>(r) * kWidth + left, now + left,
                static_cast<size_t>(right - left + 1) * sizeof(uint32_t));
  }
  // Each screen row is scaled just before the first window row that takes it, so the
  // rows a window row mixes are still in the cache.
  int unscaled = 0;
  const auto scale_to = [&](int end_row) {
    for (; unscaled < end_row; ++unscaled) {
      if (dirty_begin_[unscaled] < dirty_end_[unscaled]) {
        ScaleRow(unscaled, frame, dirty_begin_[unscaled], dirty_end_[unscaled]);
      }
    }
  };
  // Window rows in runs: each run one rectangle as wide as its widest change.
  ViewRect run{};
  const auto close_run = [&] {
    if (run.h > 0) changed.push_back(run);
    run = ViewRect{};
  };
  for (int y = 0; y < view.h; ++y) {
    scale_to(rows_.first[y] + rows_.count[y]);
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
  scale_to(kHeight);
  if (whole_) {
    changed.assign(1, ViewRect{0, 0, target_.width, target_.height});
    whole_ = false;
  }
  return changed;
}

}  // namespace pc::sdl
