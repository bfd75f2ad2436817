#include "pc/sdl/sdl_pointer_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pc/graphics_screen.h"

namespace pc::sdl {
namespace {

TEST(SdlPointerShapesTest, ThePointerIsDrawnAtItsHotSpotAndClipped) {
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
