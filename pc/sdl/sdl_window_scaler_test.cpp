#include "pc/sdl/sdl_window_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pc::sdl {
namespace {

// Written out as numbers here, so they must match the scaler's own size: Draw paints nothing for a
// frame of another length.
constexpr int kWidth = 640;
constexpr int kHeight = 350;
constexpr uint32_t kWhite = 0x00FFFFFF;

// Window pixels of `width` x `height`, with room past each row (a pitch wider than the
// picture) that nothing may touch.
struct Window {
  Window(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w + 3) * h, 0x12345678) {}
  // The target points into this window's vector, so the window must outlive the scaler's use of
  // it.
  PixelTarget target() { return PixelTarget{pixels.data(), width, height, width + 3}; }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * (width + 3) + x]; }
  int width, height;
  std::vector<uint32_t> pixels;
};

// A frame of colour values and the colours they show.
struct Frame {
  explicit Frame(uint8_t fill = 0) : values(static_cast<size_t>(kWidth) * kHeight, fill) {}
  uint8_t& at(int x, int y) { return values[static_cast<size_t>(y) * kWidth + x]; }
  std::vector<uint8_t> values;
  FrameColours colours{};
};
std::vector<ShownRect> Draw(FrameScaler& scaler, const Frame& frame) {
  const auto shown = scaler.Draw(frame.values, frame.colours);
  return {shown.begin(), shown.end()};
}
// The window of `w` x `h` a fresh scaler paints `frame` into as `layout` places it.
Window Painted(const PictureLayout& layout, int w, int h, const Frame& frame) {
  Window window(w, h);
  FrameScaler scaler;
  scaler.Reset(layout, window.target());
  Draw(scaler, frame);
  return window;
}
// Every value a colour of its own, from `seed` on.
FrameColours RandomColours(uint32_t seed) {
  FrameColours colours{};
  for (uint32_t& c : colours) {
    seed = seed * 1103515245 + 12345;
    c = (seed >> 4) & 0x00FFFFFF;
  }
  return colours;
}

TEST(SdlWindowScalerTest, TheIntegerPictureHasEveryRowAndColumnWhole) {
  // Each screen pixel's value differs from those of its neighbours in its row and column.
  const auto value = [](int r, int c) { return static_cast<uint8_t>(r * 16 + c); };
  Frame frame;
  frame.colours = RandomColours(3);
  for (int r = 0; r < kHeight; ++r) {
    for (int c = 0; c < kWidth; ++c) frame.at(c, r) = value(r, c);
  }
  for (const auto& [w, h] : {std::pair{640, 350}, {1280, 700}, {1920, 1080}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    const PictureLayout layout = LayOut(ScaleMode::kInteger, w, h);
    const Window window = Painted(layout, w, h, frame);
    const ViewRect& v = layout.view;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool inside = x >= v.x && x < v.x + v.w && y >= v.y && y < v.y + v.h;
        const uint32_t expected =
            inside ? frame.colours[value((y - v.y) / layout.whole_y, (x - v.x) / layout.whole_x)]
                   : 0;
        ASSERT_EQ(window.at(x, y), expected) << x << "," << y;
      }
      for (int x = w; x < w + 3; ++x) ASSERT_EQ(window.pixels[y * (w + 3) + x], 0x12345678u);
    }
  }
}

// The sharp picture at 1280 x 960: one white screen row on black shows as 2.74 window
// rows wherever it lies, blurred over one window row at most at each edge.
TEST(SdlWindowScalerTest, ASharpRowWeighsTheSameWhereverItLies) {
  const PictureLayout layout = LayOut(ScaleMode::kSharp, 1280, 960);
  for (const int row : {0, 1, 100, 101, 102, 233, 348, 349}) {
    SCOPED_TRACE(testing::Message() << "row " << row);
    Frame frame;
    frame.colours[1] = kWhite;
    for (int c = 0; c < kWidth; ++c) frame.at(c, row) = 1;
    const Window window = Painted(layout, 1280, 960, frame);
    int lit = 0;
    int partial = 0;
    int first = -1;
    int last = -1;
    int sum = 0;
    for (int y = 0; y < 960; ++y) {
      const uint32_t p = window.at(640, y);
      const uint32_t blue = p & 0xFF;
      ASSERT_EQ(p, blue * 0x010101u) << "grey only, at " << y;  // channels mixed alike
      if (blue == 0) continue;
      if (first < 0) first = y;
      last = y;
      ++lit;
      sum += static_cast<int>(blue);
      if (blue != 0xFF) ++partial;
      ASSERT_EQ(window.at(0, y), p) << "every column alike, at " << y;
    }
    EXPECT_EQ(last - first + 1, lit) << "one run of rows";
    EXPECT_LE(partial, 2);
    EXPECT_GE(lit - partial, 1);
    EXPECT_NEAR(sum, 255.0 * 960 / 350, 2.0);
  }
}

// A picture of five colours at random, then the changes of a sweep and of a page over
// it: single pixels at the edges, a sample bar, runs in one row that lie apart, close
// together and at both ends, the bottom row, and last a colour shown anew.
std::vector<Frame> ChangingFrames() {
  Frame first;
  first.colours = {0x000000, 0x0000AA, 0xAA5500, 0xFFFF55, kWhite, 0x123456, 0x0000AA};
  uint32_t seed = 7;
  for (uint8_t& p : first.values) {
    seed = seed * 1103515245 + 12345;
    p = static_cast<uint8_t>((seed >> 16) % 5);
  }
  std::vector<Frame> frames{first, first};
  Frame& next = frames.back();
  next.at(0, 10) = 5;
  next.at(639, 11) = 5;
  for (int y = 40; y < 300; ++y) next.at(333, y) = 6;
  for (const int x : {0, 5, 9, 30, 31, 47, 200, 207, 215, 500, 632, 639}) next.at(x, 120) = 5;
  for (int x = 64; x < 80; ++x) next.at(x, 121) = 5;
  for (int x = 600; x < 616; ++x) next.at(x, 349) = 4;
  frames.push_back(frames.back());
  frames.back().colours[2] = 0x55FF55;
  return frames;
}

// Each frame drawn over the one before gives exactly the picture a fresh scaler draws,
// the rectangles it returns cover every window pixel that changed, and the same frame
// again changes nothing.
TEST(SdlWindowScalerTest, AChangedFrameRepaintsOnlyAndAllOfWhatChanged) {
  const std::vector<Frame> frames = ChangingFrames();
  const struct {
    ScaleMode mode;
    int w, h;
  } cases[] = {{ScaleMode::kSharp, 1280, 960},
               {ScaleMode::kSharp, 2880, 2160},
               {ScaleMode::kSharp, 1001, 777},
               {ScaleMode::kSharp, 500, 300},
               {ScaleMode::kInteger, 1920, 1080}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const PictureLayout layout = LayOut(c.mode, c.w, c.h);
    Window window(c.w, c.h);
    FrameScaler scaler;
    scaler.Reset(layout, window.target());
    const auto whole = Draw(scaler, frames[0]);
    EXPECT_EQ(whole, (std::vector<ShownRect>{{{0, 0, c.w, c.h}, 0}}));
    for (size_t f = 1; f < frames.size(); ++f) {
      SCOPED_TRACE(testing::Message() << "frame " << f);
      const Window old = window;
      const auto rects = Draw(scaler, frames[f]);
      EXPECT_FALSE(rects.empty());
      EXPECT_TRUE(Draw(scaler, frames[f]).empty()) << "nothing changed";

      const Window fresh = Painted(layout, c.w, c.h, frames[f]);
      ASSERT_EQ(window.pixels, fresh.pixels);
      for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
          if (window.at(x, y) == old.at(x, y)) continue;
          bool covered = false;
          for (const ShownRect& s : rects) {
            const ViewRect& r = s.to;
            EXPECT_EQ(s.from_y, r.y) << "rows of their own";
            covered |= x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
          }
          ASSERT_TRUE(covered) << x << "," << y;
        }
      }
    }
  }
}

// With rows shared, the scaler writes each repeated row once, and of a row between two
// screen rows only where those differ; the display copies the rest from the rows that
// hold it (as the X server does, in order): what the display then shows is the picture
// a scaler writing every row draws, after a whole frame and after each changed one.
TEST(SdlWindowScalerTest, SharedRowsShowThePictureEveryRowWrittenShows) {
  const std::vector<Frame> frames = ChangingFrames();
  const struct {
    ScaleMode mode;
    int w, h;
  } cases[] = {{ScaleMode::kSharp, 1280, 960},
               {ScaleMode::kSharp, 2880, 2160},
               {ScaleMode::kSharp, 3840, 2160},
               {ScaleMode::kSharp, 1001, 777},
               {ScaleMode::kInteger, 1920, 1080}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const PictureLayout layout = LayOut(c.mode, c.w, c.h);
    Window window(c.w, c.h);
    PixelTarget target = window.target();
    target.shared_rows = true;
    FrameScaler scaler;
    scaler.Reset(layout, target);
    Window shown(c.w, c.h);
    int repeated = 0;  // rows shown from another row
    int patched = 0;   // pixels shown over others in the same frame
    const auto show = [&](const std::vector<ShownRect>& rects) {
      std::vector<bool> done(shown.pixels.size(), false);
      for (const ShownRect& s : rects) {
        const ViewRect& r = s.to;
        ASSERT_TRUE(r.x >= 0 && r.w > 0 && r.x + r.w <= c.w && r.y >= 0 && r.h > 0 &&
                    r.y + r.h <= c.h && s.from_y >= 0 && s.from_y + r.h <= c.h);
        repeated += s.from_y != r.y;
        for (int y = 0; y < r.h; ++y) {
          for (int x = r.x; x < r.x + r.w; ++x) {
            const size_t at = static_cast<size_t>(r.y + y) * (c.w + 3) + x;
            patched += done[at];
            done[at] = true;
            shown.pixels[at] = window.at(x, s.from_y + y);
          }
        }
      }
    };
    for (const Frame& frame : frames) {
      show(Draw(scaler, frame));
      const Window fresh = Painted(layout, c.w, c.h, frame);
      const auto [differs, _] =
          std::mismatch(shown.pixels.begin(), shown.pixels.end(), fresh.pixels.begin());
      const auto at = differs - shown.pixels.begin();
      ASSERT_EQ(differs, shown.pixels.end())
          << "first at " << at % (c.w + 3) << "," << at / (c.w + 3) << " of frame "
          << &frame - frames.data();
    }
    EXPECT_GT(repeated, 0) << "repeated rows come from their first";
    if (c.mode == ScaleMode::kSharp) {
      EXPECT_GT(patched, 0) << "rows between two screen rows";
    }
  }
}

// Each channel's mean of two colours with weights out of 256, rounded.
uint32_t Mean(uint32_t a, uint32_t b, uint32_t weight_a, uint32_t weight_b) {
  uint32_t mean = 0;
  for (const int shift : {0, 8, 16}) {
    mean |= ((((a >> shift) & 0xFF) * weight_a + ((b >> shift) & 0xFF) * weight_b + 128) >> 8)
            << shift;
  }
  return mean;
}
// One axis's taps with the scaler's weights out of 256: rounded, the heavier of two
// taking what the rounding left over (the first of two alike).
std::vector<std::vector<std::pair<int, uint32_t>>> Weights(int source, int whole, int output) {
  const auto taps = AxisTaps(source, whole, output);
  const int64_t total = int64_t{whole} * source;
  std::vector<std::vector<std::pair<int, uint32_t>>> weights(taps.size());
  for (size_t i = 0; i < taps.size(); ++i) {
    uint32_t sum = 0;
    for (const Tap& tap : taps[i]) {
      weights[i].emplace_back(tap.source,
                              static_cast<uint32_t>((tap.weight * 256 + total / 2) / total));
      sum += weights[i].back().second;
    }
    auto& w = weights[i];
    (w.size() == 2 && w[1].second > w[0].second ? w[1] : w[0]).second += 256 - sum;
  }
  return weights;
}

// A window row across the edge of two screen rows is each channel's weighted mean of
// the two, rounded, for any colours (the sharp picture at 1280 x 960: whole columns, rows
// boxed from three each).
TEST(SdlWindowScalerTest, ARowAcrossTwoScreenRowsMixesEveryChannelByItsWeights) {
  Frame frame;
  frame.colours = RandomColours(11);
  uint32_t seed = 5;
  for (uint8_t& p : frame.values) {
    seed = seed * 1103515245 + 12345;
    p = static_cast<uint8_t>(seed >> 16);
  }
  const PictureLayout layout = LayOut(ScaleMode::kSharp, 1280, 960);
  ASSERT_EQ(layout.view, (ViewRect{0, 0, 1280, 960}));
  const Window window = Painted(layout, 1280, 960, frame);
  const auto down = Weights(kHeight, layout.whole_y, 960);
  int mixed = 0;
  for (int y = 0; y < 960; ++y) {
    if (down[y].size() != 2) continue;
    ++mixed;
    const auto [upper, weight_upper] = down[y][0];
    const auto [lower, weight_lower] = down[y][1];
    for (int x = 0; x < 1280; ++x) {
      const uint32_t a = frame.colours[frame.at(x / 2, upper)];
      const uint32_t b = frame.colours[frame.at(x / 2, lower)];
      ASSERT_EQ(window.at(x, y), Mean(a, b, weight_upper, weight_lower)) << x << "," << y;
    }
  }
  EXPECT_GT(mixed, 300);
}

// Every window pixel of a sharp picture of random colours is the mean across of the one
// or two screen pixels its box covers, in each of the one or two screen rows it covers,
// then the mean of those down: at window sizes that scale by whole steps and by parts,
// from 1 x to the 3840 x 2160 desktop's.
TEST(SdlWindowScalerTest, EverySharpPixelIsTheMeanOfTheScreenPixelsItCovers) {
  Frame frame;
  frame.colours = RandomColours(17);
  uint32_t seed = 9;
  for (uint8_t& p : frame.values) {
    seed = seed * 1103515245 + 12345;
    // Runs of a value now and then, as strokes and background have.
    p = (seed >> 28) < 6 ? static_cast<uint8_t>(seed >> 16) : p;
  }
  for (const auto& [w, h] :
       {std::pair{640, 480}, {700, 525}, {1278, 958}, {1440, 1080}, {2880, 2160}, {1001, 777}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    const PictureLayout layout = LayOut(ScaleMode::kSharp, w, h);
    const Window window = Painted(layout, w, h, frame);
    const ViewRect& v = layout.view;
    const auto across = Weights(kWidth, layout.whole_x, v.w);
    const auto down = Weights(kHeight, layout.whole_y, v.h);
    for (int y = 0; y < v.h; ++y) {
      ASSERT_LE(down[y].size(), 2u);
      uint32_t row_colour[2] = {0, 0};
      for (int x = 0; x < v.w; ++x) {
        ASSERT_LE(across[x].size(), 2u);
        for (size_t r = 0; r < down[y].size(); ++r) {
          const auto colour = [&](size_t c) {
            return frame.colours[frame.at(across[x][c].first, down[y][r].first)];
          };
          row_colour[r] = across[x].size() == 1 ? colour(0)
                                                : Mean(colour(0), colour(1), across[x][0].second,
                                                       across[x][1].second);
        }
        const uint32_t expected = down[y].size() == 1 ? row_colour[0]
                                                      : Mean(row_colour[0], row_colour[1],
                                                             down[y][0].second, down[y][1].second);
        ASSERT_EQ(window.at(v.x + x, v.y + y), expected) << x << "," << y;
      }
    }
  }
}

TEST(SdlWindowScalerTest, PixelsGoInTheTargetsChannelOrder) {
  Window window(640, 480);
  PixelTarget target = window.target();
  target.red_shift = 0;  // ABGR
  target.blue_shift = 16;
  target.alpha = 0xFF000000;
  FrameScaler scaler;
  scaler.Reset(LayOut(ScaleMode::kSharp, 640, 480), target);
  Frame frame;
  frame.colours[0] = 0x00AA5500;
  Draw(scaler, frame);
  EXPECT_EQ(window.at(10, 10), 0xFF0055AAu);
}

}  // namespace
}  // namespace pc::sdl
