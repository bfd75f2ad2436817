#include "pc/sdl/sdl_window_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pc::sdl {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 350;
constexpr uint32_t kWhite = 0x00FFFFFF;

// Window pixels of `width` x `height`, with room past each row (a pitch wider than the
// picture) that nothing may touch.
struct Window {
  Window(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w + 3) * h, 0x12345678) {}
  PixelTarget target() { return PixelTarget{pixels.data(), width, height, width + 3}; }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * (width + 3) + x]; }
  int width, height;
  std::vector<uint32_t> pixels;
};

std::vector<uint32_t> Frame(uint32_t fill) {
  return std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight, fill);
}

TEST(SdlWindowScalerTest, TheIntegerPictureHasEveryRowAndColumnWhole) {
  // Each screen pixel a colour of its own: its row and column.
  auto frame = Frame(0);
  for (int r = 0; r < kHeight; ++r) {
    for (int c = 0; c < kWidth; ++c) frame[r * kWidth + c] = static_cast<uint32_t>(r << 10 | c);
  }
  for (const auto& [w, h] : {std::pair{640, 350}, {1280, 700}, {1920, 1080}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    const PictureLayout layout = LayOut(ScaleMode::kInteger, w, h);
    Window window(w, h);
    FrameScaler scaler;
    scaler.Reset(layout, window.target());
    scaler.Draw(frame);
    const ViewRect& v = layout.view;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool inside = x >= v.x && x < v.x + v.w && y >= v.y && y < v.y + v.h;
        const uint32_t expected = inside ? static_cast<uint32_t>((y - v.y) / layout.whole_y << 10 |
                                                                 (x - v.x) / layout.whole_x)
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
    auto frame = Frame(0);
    for (int c = 0; c < kWidth; ++c) frame[row * kWidth + c] = kWhite;
    Window window(1280, 960);
    FrameScaler scaler;
    scaler.Reset(layout, window.target());
    scaler.Draw(frame);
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

// A frame drawn over another gives exactly the picture a fresh scaler draws, and the
// rectangles it returns cover every window pixel that changed.
TEST(SdlWindowScalerTest, AChangedFrameRepaintsOnlyAndAllOfWhatChanged) {
  const uint32_t colours[] = {0x000000, 0x0000AA, 0xAA5500, 0xFFFF55, kWhite};
  uint32_t seed = 7;
  auto before = Frame(0);
  for (uint32_t& p : before) {
    seed = seed * 1103515245 + 12345;
    p = colours[(seed >> 16) % 5];
  }
  auto after = before;
  after[10 * kWidth + 0] = 0x123456;                                 // one pixel at the edge
  for (int y = 40; y < 300; ++y) after[y * kWidth + 333] = 0xAA;     // a sample bar
  for (int x = 600; x < 616; ++x) after[349 * kWidth + x] = kWhite;  // the bottom row
  const struct {
    ScaleMode mode;
    int w, h;
  } cases[] = {{ScaleMode::kSharp, 1280, 960},
               {ScaleMode::kSharp, 1001, 777},
               {ScaleMode::kSharp, 500, 300},
               {ScaleMode::kInteger, 1920, 1080}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const PictureLayout layout = LayOut(c.mode, c.w, c.h);
    Window window(c.w, c.h);
    FrameScaler scaler;
    scaler.Reset(layout, window.target());
    const auto whole = scaler.Draw(before);
    EXPECT_EQ(whole, (std::vector<ViewRect>{{0, 0, c.w, c.h}}));
    const Window old = window;
    const auto rects = scaler.Draw(after);
    EXPECT_FALSE(rects.empty());
    EXPECT_TRUE(scaler.Draw(after).empty()) << "nothing changed";

    Window fresh(c.w, c.h);
    FrameScaler fresh_scaler;
    fresh_scaler.Reset(layout, fresh.target());
    fresh_scaler.Draw(after);
    ASSERT_EQ(window.pixels, fresh.pixels);
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        if (window.at(x, y) == old.at(x, y)) continue;
        bool covered = false;
        for (const ViewRect& r : rects) {
          covered |= x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
        }
        ASSERT_TRUE(covered) << x << "," << y;
      }
    }
  }
}

// With rows shared, the scaler writes each repeated row once and the display copies it
// (as the X server does): what the display then shows is the picture a scaler writing
// every row draws, after a whole frame and after a changed one.
TEST(SdlWindowScalerTest, SharedRowsShowThePictureEveryRowWrittenShows) {
  auto before = Frame(0x0000AA);
  for (int y = 30; y < 200; ++y) before[y * kWidth + 100] = kWhite;
  auto after = before;
  for (int y = 40; y < 300; ++y) after[y * kWidth + 333] = 0xAA5500;
  for (int x = 0; x < kWidth; ++x) after[349 * kWidth + x] = kWhite;
  const struct {
    ScaleMode mode;
    int w, h;
  } cases[] = {{ScaleMode::kSharp, 1280, 960},
               {ScaleMode::kSharp, 2880, 2160},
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
    int shared = 0;
    const auto show = [&](const std::vector<ViewRect>& rects) {
      for (const ViewRect& r : rects) {
        for (int y = r.y; y < r.y + r.h; ++y) {
          shared += scaler.SourceRow(y) != y;
          for (int x = r.x; x < r.x + r.w; ++x) {
            shown.pixels[static_cast<size_t>(y) * (c.w + 3) + x] =
                window.at(x, scaler.SourceRow(y));
          }
        }
      }
    };
    for (const auto* frame : {&before, &after}) {
      show(scaler.Draw(*frame));
      Window fresh(c.w, c.h);
      FrameScaler fresh_scaler;
      fresh_scaler.Reset(layout, fresh.target());
      fresh_scaler.Draw(*frame);
      ASSERT_EQ(shown.pixels, fresh.pixels);
    }
    EXPECT_GT(shared, 0) << "repeated rows come from their first";
  }
}

// A window row across the edge of two screen rows is each channel's weighted mean of
// the two, rounded, for any colours (the sharp picture at 1280 x 960: whole columns, rows
// boxed from three each).
TEST(SdlWindowScalerTest, ARowAcrossTwoScreenRowsMixesEveryChannelByItsWeights) {
  auto frame = Frame(0);
  uint32_t seed = 11;
  for (uint32_t& p : frame) {
    seed = seed * 1103515245 + 12345;
    p = (seed >> 4) & 0x00FFFFFF;
  }
  const PictureLayout layout = LayOut(ScaleMode::kSharp, 1280, 960);
  ASSERT_EQ(layout.view, (ViewRect{0, 0, 1280, 960}));
  Window window(1280, 960);
  FrameScaler scaler;
  scaler.Reset(layout, window.target());
  scaler.Draw(frame);
  const auto taps = AxisTaps(kHeight, layout.whole_y, 960);
  const int total = layout.whole_y * kHeight;
  int mixed = 0;
  for (int y = 0; y < 960; ++y) {
    if (taps[y].size() != 2) continue;
    ++mixed;
    // The weights out of 256, the heavier taking what rounding left over.
    uint32_t w0 = static_cast<uint32_t>((taps[y][0].weight * 256 + total / 2) / total);
    uint32_t w1 = static_cast<uint32_t>((taps[y][1].weight * 256 + total / 2) / total);
    (w0 >= w1 ? w0 : w1) += 256 - w0 - w1;
    for (int x = 0; x < 1280; ++x) {
      const uint32_t a = frame[taps[y][0].source * kWidth + x / 2];
      const uint32_t b = frame[taps[y][1].source * kWidth + x / 2];
      uint32_t expected = 0;
      for (const int shift : {0, 8, 16}) {
        const uint32_t mean = (((a >> shift) & 0xFF) * w0 + ((b >> shift) & 0xFF) * w1 + 128) >> 8;
        expected |= mean << shift;
      }
      ASSERT_EQ(window.at(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_GT(mixed, 300);
}

TEST(SdlWindowScalerTest, PixelsGoInTheTargetsChannelOrder) {
  Window window(640, 480);
  PixelTarget target = window.target();
  target.red_shift = 0;  // ABGR
  target.blue_shift = 16;
  target.alpha = 0xFF000000;
  FrameScaler scaler;
  scaler.Reset(LayOut(ScaleMode::kSharp, 640, 480), target);
  scaler.Draw(Frame(0x00AA5500));
  EXPECT_EQ(window.at(10, 10), 0xFF0055AAu);
}

}  // namespace
}  // namespace pc::sdl
