#include "pc/sdl/sdl_window_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace pc::sdl {
namespace {

TEST(SdlWindowScaleTest, ThePictureIsCentredAt4By3OrAtTheWholePairNearestIt) {
  struct Case {
    ScaleMode mode;
    int width, height;
    PictureLayout layout;
  };
  constexpr ScaleMode kSharp = ScaleMode::kSharp;
  constexpr ScaleMode kInteger = ScaleMode::kInteger;
  const Case cases[] = {
      {kSharp, 640, 480, {{0, 0, 640, 480}, 1, 2}},
      {kSharp, 1280, 960, {{0, 0, 1280, 960}, 2, 3}},  // through 1280 x 1050
      {kSharp, 1920, 1080, {{240, 0, 1440, 1080}, 3, 4}},
      {kSharp, 3840, 2160, {{480, 0, 2880, 2160}, 5, 7}},
      {kSharp, 1000, 480, {{180, 0, 640, 480}, 1, 2}},
      {kSharp, 320, 240, {{0, 0, 320, 240}, 1, 1}},  // below 1x: averaged down only
      {kSharp, 0, 480, {}},
      {kInteger, 1920, 1080, {{320, 15, 1280, 1050}, 2, 3}},
      {kInteger, 1280, 960, {{0, 130, 1280, 700}, 2, 2}},
      {kInteger, 640, 480, {{0, 65, 640, 350}, 1, 1}},
      {kInteger, 2560, 1440, {{320, 20, 1920, 1400}, 3, 4}},
      {kInteger, 3840, 2160, {{960, 380, 1920, 1400}, 3, 4}},
      {kInteger, 600, 480, {{0, 15, 600, 450}, 1, 2}},  // no whole pair fits: sharp
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LayOut(c.mode, c.width, c.height), c.layout)
        << (c.mode == kSharp ? "sharp " : "integer ") << c.width << "x" << c.height;
  }
}

// Each mode opens at its own size on every desktop: sharp at the largest 4:3 client
// that fits with the frame, integer at the whole pair nearest 4:3; centred in the room.
TEST(SdlWindowScaleTest, TheWindowOpensAsLargeAsItsModeFitsTheDesktopWithItsFrame) {
  constexpr WindowFrame kNoFrame{};
  constexpr WindowFrame kOpenbox{.top = 20, .left = 1, .bottom = 5, .right = 1};
  struct Case {
    ViewRect desktop;
    WindowFrame frame;
    ScaleMode mode;
    ViewRect client;
  };
  constexpr ScaleMode kSharp = ScaleMode::kSharp;
  constexpr ScaleMode kInteger = ScaleMode::kInteger;
  const Case cases[] = {
      {{0, 0, 800, 600}, kNoFrame, kSharp, {0, 0, 800, 600}},
      {{0, 0, 800, 600}, kOpenbox, kSharp, {17, 20, 766, 575}},
      {{0, 0, 800, 600}, kNoFrame, kInteger, {80, 125, 640, 350}},
      {{0, 0, 800, 600}, kOpenbox, kInteger, {80, 132, 640, 350}},
      {{0, 0, 1024, 768}, kNoFrame, kSharp, {0, 0, 1024, 768}},
      {{0, 0, 1024, 768}, kOpenbox, kSharp, {17, 20, 990, 743}},
      {{0, 0, 1024, 768}, kNoFrame, kInteger, {192, 209, 640, 350}},
      {{0, 0, 1024, 768}, kOpenbox, kInteger, {192, 216, 640, 350}},
      {{0, 0, 1280, 1024}, kNoFrame, kSharp, {0, 32, 1280, 960}},
      {{0, 0, 1280, 1024}, kOpenbox, kSharp, {1, 40, 1278, 958}},
      {{0, 0, 1280, 1024}, kNoFrame, kInteger, {0, 162, 1280, 700}},
      {{0, 0, 1280, 1024}, kOpenbox, kInteger, {320, 344, 640, 350}},  // 2x is 2 px too wide
      {{0, 0, 1920, 1080}, kNoFrame, kSharp, {240, 0, 1440, 1080}},
      {{0, 0, 1920, 1080}, kOpenbox, kSharp, {257, 20, 1406, 1055}},
      {{0, 0, 1920, 1080}, kNoFrame, kInteger, {320, 15, 1280, 1050}},
      {{0, 0, 1920, 1080}, kOpenbox, kInteger, {320, 22, 1280, 1050}},
      {{0, 0, 3840, 2160}, kNoFrame, kSharp, {480, 0, 2880, 2160}},
      {{0, 0, 3840, 2160}, kOpenbox, kSharp, {497, 20, 2846, 2135}},
      {{0, 0, 3840, 2160}, kNoFrame, kInteger, {960, 380, 1920, 1400}},
      {{0, 0, 3840, 2160}, kOpenbox, kInteger, {960, 387, 1920, 1400}},
      // A panel at the top: the usable desktop starts below it.
      {{0, 30, 1920, 1050}, kOpenbox, kSharp, {277, 50, 1366, 1025}},
      // Not even 1 x 1 fits: both modes take the largest 4:3.
      {{0, 0, 602, 425}, kOpenbox, kSharp, {34, 20, 533, 400}},
      {{0, 0, 602, 425}, kOpenbox, kInteger, {34, 20, 533, 400}},
      // A desktop that tells nothing: the picture at 1x.
      {{0, 0, 0, 0}, kNoFrame, kSharp, {0, 0, 640, 480}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpeningPlace(c.mode, c.desktop, c.frame), c.client)
        << (c.mode == kSharp ? "sharp " : "integer ") << c.desktop.w << "x" << c.desktop.h
        << " frame top " << c.frame.top;
  }
}

// Integer mode: every screen row exactly k window rows at 1x, 2x and 3x. Sharp mode: the
// whole-multiple picture has every row k rows, and after the box filter every screen
// row weighs the same and a window row takes at most two neighbouring screen rows.
TEST(SdlWindowScaleTest, EveryScreenRowHasTheSameWeight) {
  struct Case {
    ScaleMode mode;
    int width, height;
  };
  const Case cases[] = {
      {ScaleMode::kInteger, 640, 350},   {ScaleMode::kInteger, 1280, 700},
      {ScaleMode::kInteger, 1920, 1080}, {ScaleMode::kSharp, 640, 480},
      {ScaleMode::kSharp, 1280, 960},    {ScaleMode::kSharp, 1440, 1080},
      {ScaleMode::kSharp, 2880, 2160},   {ScaleMode::kSharp, 1000, 750},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    const PictureLayout layout = LayOut(c.mode, c.width, c.height);
    const int k = layout.whole_y;
    const auto taps = AxisTaps(350, k, layout.view.h);
    ASSERT_EQ(static_cast<int>(taps.size()), layout.view.h);
    std::vector<int64_t> weight(350, 0);
    for (const auto& row : taps) {
      ASSERT_FALSE(row.empty());
      ASSERT_LE(row.size(), 2u);
      int64_t sum = 0;
      for (const Tap& tap : row) {
        weight[tap.source] += tap.weight;
        sum += tap.weight;
      }
      EXPECT_EQ(sum, int64_t{k} * 350);  // each window row is a whole box
      if (row.size() == 2) {
        EXPECT_EQ(row[1].source, row[0].source + 1);
      }
      if (c.mode == ScaleMode::kInteger) {
        EXPECT_EQ(row.size(), 1u);
      }
    }
    // A screen row is k rows of the whole-multiple picture, each `view.h` units long.
    for (int r = 0; r < 350; ++r) ASSERT_EQ(weight[r], int64_t{k} * layout.view.h) << "row " << r;
    if (c.mode == ScaleMode::kInteger) {
      for (int y = 0; y < layout.view.h; ++y) ASSERT_EQ(taps[y][0].source, y / k) << "row " << y;
    }
  }
}

TEST(SdlWindowScaleTest, ColumnsAreWholeAtWholeMultiplesAndBoxedBetween) {
  const auto exact = AxisTaps(640, 2, 1280);
  for (int x = 0; x < 1280; ++x) {
    ASSERT_EQ(exact[x], (std::vector<Tap>{{x / 2, 1280}})) << x;
  }
  // 640 columns through 1920 into 1440: a window column spans 4/9 of a screen column.
  const auto boxed = AxisTaps(640, 3, 1440);
  EXPECT_EQ(boxed[0], (std::vector<Tap>{{0, 1920}}));
  EXPECT_EQ(boxed[1], (std::vector<Tap>{{0, 1920}}));
  EXPECT_EQ(boxed[2], (std::vector<Tap>{{0, 480}, {1, 1440}}));
  // Smaller than the screen: a window pixel covers more than one screen pixel.
  const auto down = AxisTaps(350, 1, 240);
  int64_t total = 0;
  for (const Tap& tap : down[0]) total += tap.weight;
  EXPECT_EQ(total, 350);
  EXPECT_EQ(down[0].size(), 2u);  // rows 0 (240) and 1 (110)
  EXPECT_EQ(down[0][1].weight, 110);
}

TEST(SdlWindowScaleTest, ModesAreNamedAsVocScaleNamesThem) {
  EXPECT_EQ(ScaleModeNamed("sharp"), ScaleMode::kSharp);
  EXPECT_EQ(ScaleModeNamed("INTEGER"), ScaleMode::kInteger);
  EXPECT_EQ(ScaleModeNamed("integral"), std::nullopt);
  EXPECT_EQ(ScaleModeNamed(""), std::nullopt);
}

TEST(SdlWindowScaleTest, WindowPointsMapBackToScreenPixels) {
  struct Case {
    int wx, wy;
    ViewRect view;
    ScreenPoint screen;
  };
  const ViewRect plain{0, 0, 640, 480};
  const ViewRect boxed{180, 0, 640, 480};  // a wide window: bars left and right
  const Case cases[] = {
      {0, 0, plain, {0, 0}},         {639, 479, plain, {639, 349}},
      {320, 240, plain, {320, 175}}, {100, 352, plain, {100, 256}},  // 352 * 350 / 480
      {180, 0, boxed, {0, 0}},       {500, 240, boxed, {320, 175}},
      {10, 10, boxed, {0, 7}},       {990, 600, boxed, {639, 349}},  // off the picture
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowToScreen(c.wx, c.wy, c.view), c.screen) << c.wx << "," << c.wy;
  }
}

}  // namespace
}  // namespace pc::sdl
