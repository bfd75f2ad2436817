#include "pc/sdl/sdl_pointer_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pc/graphics_screen.h"

namespace pc::sdl {
namespace {

TEST(SdlPointerShapesTest, ThePointerIsDrawnAtItsHotSpotAndClipped) {
  std::vector<uint8_t> frame(GraphicsScreen::kWidth * GraphicsScreen::kHeight, 0);
  DrawPointer(frame, 100, 50, 0);
  EXPECT_EQ(frame[50 * 640 + 100], kPointerBlack);  // the arrow's tip, in its rim
  EXPECT_EQ(frame[49 * 640 + 100], 0u);
  EXPECT_EQ(frame[50 * 640 + 99], 0u);
  DrawPointer(frame, 639, 349, 2);  // mostly off the screen: no write outside the frame
  EXPECT_NE(frame[349 * 640 + 639], 0u);
  EXPECT_EQ(frame.size(), 640u * 350);
}

}  // namespace
}  // namespace pc::sdl
