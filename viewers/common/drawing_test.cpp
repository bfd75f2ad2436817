/*
 * Checks the drawing helpers by reading pixels back from a test viewer. The line and label tests
 * first fill the screen with attribute 6, so both combined and untouched pixels can be told from
 * drawn ones.
 */
#include "viewers/common/drawing.h"

#include <gtest/gtest.h>

#include "pc/fonts/vga_fonts.h"
#include "viewers/common/testing/viewer_test_machine.h"

namespace viewer {
namespace {

using testing::TestViewer;

TEST(DrawingTest, DrawColourSplitsIntoForegroundAndBackground) {
  TestViewer v(kVocViewDesign);
  // 0x4B is 4 * 16 + 11.
  SetDrawColour(v.screen, 0x4B);
  EXPECT_EQ(DrawForeground(v.screen), 11);
  EXPECT_EQ(DrawBackground(v.screen), 4);
  SetDrawColour(v.screen, 4);
  EXPECT_EQ(DrawForeground(v.screen), 4);
  EXPECT_EQ(DrawBackground(v.screen), 0);
}

TEST(DrawingTest, LineDrawModesReplaceXorAnd) {
  struct Case {
    int mode;
    int want;  // over attribute 6 (0110) with foreground 3 (0011)
  };
  // 6 xor 3 is 5 and 6 and 3 is 2; -7 shows that any negative mode counts as and, not just -1.
  for (const Case& c : {Case{1, 3}, Case{0, 5}, Case{-1, 2}, Case{-7, 2}}) {
    SCOPED_TRACE(c.mode);
    TestViewer v(kVocViewDesign);
    ASSERT_TRUE(v.Start());
    v.graphics.screen.FilledBox(0, 0, 639, 349, 6);
    SetDrawColour(v.screen, 0x93);  // the background plays no part in a line
    LineDraw(v.screen, 10, 20, 10, 30, c.mode);
    for (int y = 20; y <= 30; ++y) EXPECT_EQ(v.Pixel(10, y), c.want) << y;
    // The rows just past both ends and the column beside the line must keep the fill.
    EXPECT_EQ(v.Pixel(10, 19), 6);
    EXPECT_EQ(v.Pixel(10, 31), 6);
    EXPECT_EQ(v.Pixel(11, 25), 6);
  }
}

TEST(DrawingTest, LabelTextInEightByEightCellsOpaqueInModeOne) {
  for (const int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    TestViewer v(kVocViewDesign);
    ASSERT_TRUE(v.Start());
    v.graphics.screen.FilledBox(0, 0, 639, 349, 6);
    SetDrawColour(v.screen, 0x2B);
    // Column 451 is no multiple of 8, so the glyphs must be drawn across byte boundaries.
    LabelText(v.screen, "A7", 451, 338, mode);
    for (int i = 0; i < 2; ++i) {
      const auto rows = pc::fonts::Glyph8x8(static_cast<uint8_t>("A7"[i]));
      for (int row = 0; row < 8; ++row) {
        for (int bit = 0; bit < 8; ++bit) {
          // The top bit of a glyph row is its leftmost pixel.
          const bool lit = (rows[row] >> (7 - bit)) & 1;
          ASSERT_EQ(v.Pixel(451 + 8 * i + bit, 338 + row), lit ? 11 : (mode == 1 ? 2 : 6));
        }
      }
    }
    EXPECT_EQ(v.Pixel(467, 338), 6);  // the third cell is untouched
    EXPECT_EQ(v.Pixel(451, 346), 6);  // the ninth row too
  }
}

}  // namespace
}  // namespace viewer
