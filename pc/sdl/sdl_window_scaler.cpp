#include "pc/sdl/sdl_window_scaler.h"

#include <algorithm>
#include <bit>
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

// Mix for `count` frame values, each shown in its colour.
inline uint32_t MixValues(const uint8_t* values, const FrameColours& colours,
                          const uint16_t* weights, int count) {
  uint32_t red_blue = 0x00800080;  // rounding
  uint32_t green = 0x00008000;
  for (int t = 0; t < count; ++t) {
    const uint32_t c = colours[values[t]];
    red_blue += (c & 0x00FF00FF) * weights[t];
    green += (c & 0x0000FF00) * weights[t];
  }
  return ((red_blue >> 8) & 0x00FF00FF) | ((green >> 8) & 0x0000FF00);
}

// Eight frame pixels from `at` in one word, the first in the lowest byte's place as
// memory holds it.
inline uint64_t Eight(const uint8_t* at) {
  uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}
// Of the eight pixels whose bytes differ where `diff` (not 0) has bits set: the first
// and the last that differ, 0..7.
inline int FirstOfEight(uint64_t diff) {
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(diff) / 8;
  return std::countl_zero(diff) / 8;
}
inline int LastOfEight(uint64_t diff) {
  if constexpr (std::endian::native == std::endian::little) return 7 - std::countl_zero(diff) / 8;
  return 7 - std::countr_zero(diff) / 8;
}

// The first pixel from `from` on in the row `in` that is not `value` (kWidth if none),
// eight pixels a step.
inline int RunEnd(const uint8_t* in, int from, uint8_t value) {
  const uint64_t all = uint64_t{value} * 0x0101010101010101;
  int x = from;
  for (; x + 8 <= kWidth; x += 8) {
    const uint64_t diff = Eight(in + x) ^ all;
    if (diff != 0) return x + FirstOfEight(diff);
  }
  while (x < kWidth && in[x] == value) ++x;
  return x;
}

// Changed runs of a row closer than this many words of eight pixels are repainted as one.
constexpr int kJoinWords = 1;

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
  spans_.clear();
  first_span_.assign(kHeight + 1, 0);
  whole_ = true;
}

void FrameScaler::FindChanges(const uint8_t* now, const uint8_t* before) {
  constexpr int kWords = kWidth / 8;
  const size_t row_first = spans_.size();
  for (int w = 0; w < kWords;) {
    if (Eight(now + w * 8) == Eight(before + w * 8)) {
      ++w;
      continue;
    }
    // A run of changed words, with gaps of at most kJoinWords alike.
    const int first_word = w;
    int last_word = w;
    for (++w; w < kWords; ++w) {
      if (Eight(now + w * 8) != Eight(before + w * 8)) {
        last_word = w;
      } else if (w - last_word > kJoinWords) {
        break;
      }
    }
    const int left = first_word * 8 + FirstOfEight(Eight(now + first_word * 8) ^
                                                   Eight(before + first_word * 8));
    const int right =
        last_word * 8 + LastOfEight(Eight(now + last_word * 8) ^ Eight(before + last_word * 8));
    const Span span{columns_.reach_begin[left], columns_.reach_end[right]};
    // Window columns of two runs can meet: one span.
    if (spans_.size() > row_first && span.begin <= spans_.back().end) {
      spans_.back().end = std::max(spans_.back().end, span.end);
    } else {
      spans_.push_back(span);
    }
  }
}

void FrameScaler::ScaleRow(int row, std::span<const uint8_t> frame, const Span& span) {
  const uint8_t* in = frame.data() + static_cast<size_t>(row) * kWidth;
  uint32_t* out = scaled_row_[row];
  const int end = span.end;
  for (int x = span.begin; x < end;) {
    const int first = columns_.first[x];
    const uint8_t* values = in + first;
    const int count = columns_.count[x];
    bool one_colour = true;
    for (int t = 1; t < count && one_colour; ++t) one_colour = values[t] == values[0];
    if (one_colour) {
      // Most window columns lie in a run of screen pixels of one colour (background, a
      // stroke): every window column up to the first that reaches past the run is that
      // colour.
      const int past = RunEnd(in, first + count, values[0]);
      const int stop = past < kWidth ? std::min(end, columns_.reach_begin[past]) : end;
      Fill(out + x, stop - x, colours_[values[0]]);
      x = stop;
      continue;
    }
    const uint16_t* weights = &columns_.weights[columns_.offset[x]];
    out[x] = count == 2 ? Mix2(colours_[values[0]], colours_[values[1]], weights[0], weights[1])
                        : MixValues(values, colours_, weights, count);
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

std::vector<ViewRect> FrameScaler::Draw(std::span<const uint8_t> frame,
                                         const FrameColours& colours) {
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
  // New colours repaint every pixel; else only the runs that changed.
  const bool all = whole_ || colours != colours_;
  colours_ = colours;
  spans_.clear();
  first_span_[0] = 0;
  for (int r = 0; r < kHeight; ++r) {
    const uint8_t* now = frame.data() + static_cast<size_t>(r) * kWidth;
    uint8_t* before = last_.data() + static_cast<size_t>(r) * kWidth;
    if (all) {
      if (view.w > 0) spans_.push_back(Span{0, view.w});
      std::memcpy(before, now, kWidth);
    } else if (std::memcmp(now, before, kWidth) != 0) {
      FindChanges(now, before);
      std::memcpy(before, now, kWidth);
    }
    first_span_[r + 1] = static_cast<int>(spans_.size());
  }
  // Each screen row is scaled just before the first window row that takes it, so the
  // rows a window row mixes are still in the cache.
  int unscaled = 0;
  const auto scale_to = [&](int end_row) {
    for (; unscaled < end_row; ++unscaled) {
      for (int i = first_span_[unscaled]; i < first_span_[unscaled + 1]; ++i) {
        ScaleRow(unscaled, frame, spans_[i]);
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
    const int top = rows_.first[y];
    const int rows = rows_.count[y];
    scale_to(top + rows);
    // The spans of the screen rows the window row takes, in order, those that meet joined.
    row_spans_.assign(spans_.begin() + first_span_[top], spans_.begin() + first_span_[top + rows]);
    if (row_spans_.empty()) {
      close_run();
      continue;
    }
    if (rows > 1) {
      std::sort(row_spans_.begin(), row_spans_.end(),
                [](const Span& a, const Span& b) { return a.begin < b.begin; });
      size_t joined = 0;
      for (size_t i = 1; i < row_spans_.size(); ++i) {
        if (row_spans_[i].begin <= row_spans_[joined].end) {
          row_spans_[joined].end = std::max(row_spans_[joined].end, row_spans_[i].end);
        } else {
          row_spans_[++joined] = row_spans_[i];
        }
      }
      row_spans_.resize(joined + 1);
    }
    for (const Span& span : row_spans_) WriteRow(y, span.begin, span.end);
    const int begin = row_spans_.front().begin;
    const int end = row_spans_.back().end;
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
