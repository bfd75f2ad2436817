/*
 * Checks two helpers of the SDL window without opening one: turning window points into screen
 * pixels, and painting the pointer into a plain vector of pixels.
 */
#include "pc/sdl/sdl_window_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pc/graphics_screen.h"

namespace pc::sdl {
namespace {

TEST(SdlWindowViewTest, WindowPointsMapBackToScreenPixels) {
  struct Case {
    int wx, wy;
    ViewRect view;
    ScreenPoint screen;
  };
  const ViewRect plain{0, 0, 640, 480};
  const ViewRect boxed{180, 0, 640, 480};  // a wide window: bars left and right
  // In the boxed view the left bar comes off x first: 500 - 180 = 320. Points outside the picture
  // go to its nearest edge, so x 10 gives 0 and x 990 gives 639.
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

TEST(SdlWindowViewTest, ThePointerIsDrawnAtItsHotSpotAndClipped) {
  // The frame starts as all zeros, so a nonzero pixel can only come from DrawPointer.
  std::vector<uint32_t> frame(GraphicsScreen::kWidth * GraphicsScreen::kHeight, 0);
  DrawPointer(frame, 100, 50, 0);
  EXPECT_NE(frame[50 * 640 + 100], 0u);  // the arrow's tip
  EXPECT_EQ(frame[49 * 640 + 100], 0u);
  EXPECT_EQ(frame[50 * 640 + 99], 0u);
  DrawPointer(frame, 639, 349, 2);  // mostly off the screen: no write outside the frame
  EXPECT_NE(frame[349 * 640 + 639], 0u);
  EXPECT_EQ(frame.size(), 640u * 350);
}

}  // namespace
}  // namespace pc::sdl
