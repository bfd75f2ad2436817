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

// The first pixel from `from` on where row `upper` is not `up` or row `lower` not `low`
// (kWidth if none), eight pixels a step.
inline int RunEnd2(const uint8_t* upper, const uint8_t* lower, int from, uint8_t up,
                   uint8_t low) {
  const uint64_t all_up = uint64_t{up} * 0x0101010101010101;
  const uint64_t all_low = uint64_t{low} * 0x0101010101010101;
  int x = from;
  for (; x + 8 <= kWidth; x += 8) {
    const uint64_t diff = (Eight(upper + x) ^ all_up) | (Eight(lower + x) ^ all_low);
    if (diff != 0) return x + FirstOfEight(diff);
  }
  while (x < kWidth && upper[x] == up && lower[x] == low) ++x;
  return x;
}

// Changed runs of a row closer than this many words of eight pixels are repainted as one.
constexpr int kJoinWords = 1;
// On a target that shares rows, runs of a row between two screen rows where those differ
// that are at most this many screen pixels apart are painted and shown as one.
constexpr int kJoinPatchPixels = 4;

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
  columns_.Build(kWidth, layout_.whole_x, layout_.view.w);
  rows_.Build(kHeight, layout_.whole_y, layout_.view.h);
  plain_ = target.red_shift == 16 && target.green_shift == 8 && target.blue_shift == 0 &&
           target.alpha == 0;
  mixed_.assign(static_cast<size_t>(kHeight) + 1, 0);
  source_row_.resize(static_cast<size_t>(std::max(target.height, 0)));
  for (int y = 0; y < target.height; ++y) source_row_[y] = y;
  // The first window row that shows each screen row alone; a shared target's other rows
  // that show it alone repeat that one.
  alone_.assign(kHeight, -1);
  for (int y = 0; y < layout_.view.h; ++y) {
    if (rows_.count[y] != 1) continue;
    int& first = alone_[rows_.first[y]];
    if (first < 0) first = layout_.view.y + y;
    if (target.shared_rows) source_row_[layout_.view.y + y] = first;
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

void FrameScaler::PaintSpan(const uint8_t* upper, const uint8_t* lower, uint32_t weight_upper,
                            uint32_t weight_lower, uint32_t* out, const Span& span) const {
  const bool one = upper == lower;
  // The tables in locals: the stores to `out` would otherwise make each be read again.
  const int* first_of = columns_.first.data();
  const int* count_of = columns_.count.data();
  const int* offset_of = columns_.offset.data();
  const int* reach_begin = columns_.reach_begin.data();
  const uint16_t* weights_of = columns_.weights.data();
  const uint32_t* colours = colours_.data();
  // A window pixel's colour across: the weighted mean of the screen pixels its box covers.
  const auto across = [&](const uint8_t* row, int x) {
    const uint8_t* values = row + first_of[x];
    const uint16_t* weights = weights_of + offset_of[x];
    const int count = count_of[x];
    return count == 2 ? Mix2(colours[values[0]], colours[values[1]], weights[0], weights[1])
                      : MixValues(values, colours_, weights, count);
  };
  const int end = span.end;
  for (int x = span.begin; x < end;) {
    const int first = first_of[x];
    const int count = count_of[x];
    const uint8_t up = upper[first];
    const uint8_t low = lower[first];
    bool flat = true;
    for (int t = 1; t < count && flat; ++t) flat = upper[first + t] == up && lower[first + t] == low;
    if (flat) {
      // Most window pixels lie in a run of screen pixels of one colour in each row
      // (background, a stroke): every window column up to the first that reaches past the
      // run is that colour.
      const int past = one ? RunEnd(upper, first + count, up)
                           : RunEnd2(upper, lower, first + count, up, low);
      const int stop = past < kWidth ? std::min(end, reach_begin[past]) : end;
      const uint32_t colour =
          one ? colours[up] : Mix2(colours[up], colours[low], weight_upper, weight_lower);
      Fill(out + x, stop - x, colour);
      x = stop;
      continue;
    }
    out[x] = one ? across(upper, x)
                 : Mix2(across(upper, x), across(lower, x), weight_upper, weight_lower);
    ++x;
  }
}

void FrameScaler::PaintRow(std::span<const uint8_t> frame, int y, int begin, int end) {
  const int top = rows_.first[y];
  const int rows = rows_.count[y];
  const uint16_t* weights = &rows_.weights[rows_.offset[y]];
  const auto row = [&](int r) { return frame.data() + static_cast<size_t>(r) * kWidth; };
  uint32_t* out =
      target_.pixels + static_cast<ptrdiff_t>(layout_.view.y + y) * target_.pitch + layout_.view.x;
  if (rows <= 2) {
    const uint8_t* upper = row(top);
    PaintSpan(upper, rows == 2 ? row(top + 1) : upper, weights[0], rows == 2 ? weights[1] : 0, out,
              Span{begin, end});
  } else {
    // A window lower than the screen: each window pixel the mean of more screen rows.
    for (int x = begin; x < end; ++x) {
      for (int t = 0; t < rows; ++t) {
        const uint8_t* values = row(top + t) + columns_.first[x];
        mixed_[t] = MixValues(values, colours_, &columns_.weights[columns_.offset[x]],
                              columns_.count[x]);
      }
      out[x] = Mix(mixed_.data(), 1, weights, rows);
    }
  }
  if (plain_) return;
  for (int x = begin; x < end; ++x) {
    const uint32_t c = out[x];
    out[x] = ((c >> 16) & 0xFF) << target_.red_shift | ((c >> 8) & 0xFF) << target_.green_shift |
             (c & 0xFF) << target_.blue_shift | target_.alpha;
  }
}

void FrameScaler::CopySpans(int from, int to) {
  const uint32_t* source = target_.pixels + static_cast<ptrdiff_t>(from) * target_.pitch;
  uint32_t* here = target_.pixels + static_cast<ptrdiff_t>(to) * target_.pitch;
  for (const Span& span : row_spans_) {
    const int x = layout_.view.x + span.begin;
    std::memcpy(here + x, source + x,
                static_cast<size_t>(span.end - span.begin) * sizeof(uint32_t));
  }
}

void FrameScaler::PaintDifferences(std::span<const uint8_t> frame, int y, const Span& span) {
  const uint8_t* upper = frame.data() + static_cast<size_t>(rows_.first[y]) * kWidth;
  const uint8_t* lower = upper + kWidth;
  const int end = columns_.first[span.end - 1] + columns_.count[span.end - 1];
  // Runs of differing screen pixels: painted, and on a shared target each shown on its
  // own, so runs a few pixels apart are painted as one.
  const int join = target_.shared_rows ? kJoinPatchPixels : 0;
  const int at = layout_.view.y + y;
  for (int c = columns_.first[span.begin]; c < end;) {
    if (c + 8 <= end && Eight(upper + c) == Eight(lower + c)) {
      c += 8;
    } else if (upper[c] == lower[c]) {
      ++c;
    } else {
      // One past the run's last differing pixel: the run goes on over `join` alike ones.
      int past = c + 1;
      for (int x = past; x < end && x - past <= join; ++x) {
        if (upper[x] != lower[x]) past = x + 1;
      }
      const int begin = std::max(span.begin, columns_.reach_begin[c]);
      const int stop = std::min(span.end, columns_.reach_end[past - 1]);
      PaintRow(frame, y, begin, stop);
      if (target_.shared_rows) {
        patches_.push_back(ShownRect{{layout_.view.x + begin, at, stop - begin, 1}, at});
      }
      c = past;
    }
  }
}

std::span<const ShownRect> FrameScaler::Draw(std::span<const uint8_t> frame,
                                             const FrameColours& colours) {
  std::vector<ShownRect>& shown = shown_;
  shown.clear();
  if (frame.size() != last_.size() || target_.pixels == nullptr) return shown;
  const ViewRect& view = layout_.view;
  if ((view.w == 0 || view.h == 0) && !whole_) return shown;
  if (whole_) {
    for (int y = 0; y < target_.height; ++y) {
      std::fill_n(target_.pixels + static_cast<ptrdiff_t>(y) * target_.pitch, target_.width,
                  target_.alpha);
    }
    // A target that shares rows shows the black around the picture as it is, and the
    // picture as its rows are painted below; any other target is shown whole.
    const int w = target_.width;
    const int h = target_.height;
    const int right = view.x + view.w;
    const ViewRect black[] = {{0, 0, w, view.y},
                              {0, view.y + view.h, w, h - view.y - view.h},
                              {0, view.y, view.x, view.h},
                              {right, view.y, w - right, view.h}};
    if (!target_.shared_rows) {
      shown.push_back(ShownRect{{0, 0, w, h}, 0});
    } else {
      for (const ViewRect& r : black) {
        if (r.w > 0 && r.h > 0) shown.push_back(ShownRect{r, r.y});
      }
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
  // Window rows in runs whose pixels lie in consecutive target rows: each run one
  // rectangle as wide as its widest change. Then the patches that go over some of them.
  const bool whole_shown = whole_ && !target_.shared_rows;
  ShownRect run{};
  const auto close_run = [&] {
    if (run.to.h > 0 && !whole_shown) shown.push_back(run);
    run = ShownRect{};
  };
  patches_.clear();
  for (int y = 0; y < view.h; ++y) {
    const int top = rows_.first[y];
    const int rows = rows_.count[y];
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
    const int at = layout_.view.y + y;
    int from = source_row_[at];
    if (from != at) {
      // The display repeats that row here.
    } else if (rows == 1 && y > 0 && rows_.count[y - 1] == 1 && rows_.first[y - 1] == top) {
      // The row above shows the same screen row and was just painted over the same spans.
      CopySpans(at - 1, at);
    } else if (rows == 2 && alone_[top] >= 0) {
      // Between two screen rows that are mostly alike: the upper one as painted above, then
      // the pixels where the two differ. A target that shares rows shows the upper one's
      // from there, over the spans only: between them this row's pixels are not the upper
      // one's.
      if (target_.shared_rows) {
        close_run();
        for (const Span& span : row_spans_) {
          shown.push_back(
              ShownRect{{view.x + span.begin, at, span.end - span.begin, 1}, alone_[top]});
        }
      } else {
        CopySpans(alone_[top], at);
      }
      for (const Span& span : row_spans_) PaintDifferences(frame, y, span);
      if (target_.shared_rows) continue;
    } else {
      for (const Span& span : row_spans_) PaintRow(frame, y, span.begin, span.end);
    }
    const int begin = view.x + row_spans_.front().begin;
    const int end = view.x + row_spans_.back().end;
    if (run.to.h > 0 && from != run.from_y + run.to.h) close_run();
    if (run.to.h == 0) {
      run = ShownRect{{begin, at, end - begin, 1}, from};
    } else {
      const int run_end = std::max(run.to.x + run.to.w, end);
      run.to.x = std::min(run.to.x, begin);
      run.to.w = run_end - run.to.x;
      ++run.to.h;
    }
  }
  close_run();
  shown.insert(shown.end(), patches_.begin(), patches_.end());
  whole_ = false;
  return shown;
}

}  // namespace pc::sdl
