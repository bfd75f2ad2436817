/*
 * Draws each part of the screen design on a test viewer and compares pixels with values worked out
 * separately here. Both designs are run, since they differ in graph height, bands, pointer and the
 * start of the title's lines. The helpers read a label or a whole row back from the screen.
 */
#include "viewers/common/graph_area.h"

#include <gtest/gtest.h>

#include <string>

#include "common/kit/graphics/kit_fonts.h"
#include "pc/fonts/vga_fonts.h"
#include "viewers/common/testing/viewer_test_machine.h"

namespace viewer {
namespace {

using testing::TestViewer;

constexpr int kGrey = 7;
constexpr int kWhite = 15;
constexpr int kBlue = 1;
constexpr int kCyan = 3;

// True when the 8 x 8 label `text` stands at (x, y): glyph pixels 11, the rest 0.
::testing::AssertionResult LabelAt(const TestViewer& v, const std::string& text, int x, int y) {
  // Stops at the first wrong pixel and names it, so a misplaced label gives one message instead of
  // dozens.
  for (size_t i = 0; i < text.size(); ++i) {
    const auto rows = pc::fonts::Glyph8x8(static_cast<uint8_t>(text[i]));
    for (int row = 0; row < 8; ++row) {
      for (int bit = 0; bit < 8; ++bit) {
        const int px = x + 8 * static_cast<int>(i) + bit;
        const int want = (rows[row] >> (7 - bit)) & 1 ? 11 : 0;
        if (v.Pixel(px, y + row) != want) {
          return ::testing::AssertionFailure() << "label " << text << " pixel (" << px << ", "
                                               << y + row << ") is " << v.Pixel(px, y + row);
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The attribute of every pixel of row y from x = 1 to 639, or -1 when they differ.
int RowAttribute(const TestViewer& v, int y) {
  // Column 0 is left out because the graph's fill starts at column 1. The result -1 equals no
  // attribute, so a mixed row fails any comparison.
  const int first = v.Pixel(1, y);
  for (int x = 2; x < 640; ++x) {
    if (v.Pixel(x, y) != first) return -1;
  }
  return first;
}

TEST(GraphAreaTest, GridZeroLineTopBandLabelsAndUnfilledColumnZero) {
  struct Case {
    const ViewerDesign& design;
    int bottom;
  };
  // The bottom is the last filled row, which the two designs place differently.
  for (const Case& c : {Case{kVocViewDesign, 250}, Case{kLiveTraceDesign, 256}}) {
    SCOPED_TRACE(c.bottom);
    TestViewer v(c.design);
    ASSERT_TRUE(v.Start());
    DrawGraphArea(v.screen);

    const int top_band[] = {kWhite, kBlue, kWhite, kBlue, kWhite};
    for (int y = 0; y < 5; ++y) EXPECT_EQ(RowAttribute(v, y), top_band[y]) << y;
    for (const int row : {32, 64, 96, 160, 192, 224}) EXPECT_EQ(RowAttribute(v, row), kGrey) << row;
    EXPECT_EQ(RowAttribute(v, 128), kWhite);
    // These rows lie clear of the grid lines and labels: the label for 32 starts at row 34, and
    // the one for 224 ends at row 233.
    for (const int row : {5, 31, 33, 127, 129, 241, c.bottom}) {
      EXPECT_EQ(RowAttribute(v, row), kCyan) << row;
    }
    // The row under the fill is the first bottom band in LIVETRACE and is still unpainted in
    // VOCVIEW.
    EXPECT_EQ(v.Pixel(1, c.bottom + 1), c.bottom == 256 ? kWhite : 0);  // LIVETRACE's band
    for (int y = 0; y <= 349; ++y) ASSERT_EQ(v.Pixel(0, y), 0) << y;

    EXPECT_TRUE(LabelAt(v, "32", 4, 34));
    EXPECT_TRUE(LabelAt(v, "64", 4, 66));
    EXPECT_TRUE(LabelAt(v, "96", 4, 98));
    EXPECT_TRUE(LabelAt(v, "160", 1, 162));
    EXPECT_TRUE(LabelAt(v, "192", 1, 194));
    EXPECT_TRUE(LabelAt(v, "224", 1, 226));
    EXPECT_EQ(v.screen.draw_colour, 4);
  }
}

TEST(GraphAreaTest, LiveTraceGetsBandsAndDefaultWhiteVocViewItsPointer) {
  const int bands[][2] = {{257, kWhite}, {258, kBlue},  {259, kWhite}, {260, kBlue},
                          {261, kWhite}, {347, kWhite}, {348, kBlue},  {349, kWhite}};
  TestViewer trace(kLiveTraceDesign);
  ASSERT_TRUE(trace.Start());
  // Shown beforehand, so the hidden pointer checked below must be the work of DrawGraphArea.
  trace.graphics.mouse.Show();
  DrawGraphArea(trace.screen);
  for (const auto& [y, attribute] : bands) EXPECT_EQ(RowAttribute(trace, y), attribute) << y;
  EXPECT_EQ(trace.graphics.screen.default_attribute(), kWhite);
  EXPECT_FALSE(trace.graphics.mouse.visible());

  TestViewer view(kVocViewDesign);
  ASSERT_TRUE(view.Start());
  DrawGraphArea(view.screen);
  // The bands have to be absent first; only then does the separate call below prove that it draws
  // them.
  for (const auto& [y, attribute] : bands) EXPECT_EQ(RowAttribute(view, y), 0) << y;
  EXPECT_TRUE(view.graphics.mouse.visible());
  DrawBottomBands(view.screen);
  for (const auto& [y, attribute] : bands) EXPECT_EQ(RowAttribute(view, y), attribute) << y;
}

// The tooth height of the sawtooth at column x: k runs 1..15, then 2..15 again.
int Tooth(int x, int start) {
  const int i = x - start;
  // The first 15 columns give 1 to 15. After that the pattern repeats every 14: i = 15 gives 2, i
  // = 28 gives 15 and i = 29 gives 2 again.
  return i < 15 ? i + 1 : 2 + (i - 15) % 14;
}

TEST(GraphAreaTest, TitleDecorationSawtoothBarsAndTexts) {
  struct Case {
    const ViewerDesign& design;
    int x0;
    int x1;
  };
  for (const Case& c : {Case{kVocViewDesign, 110, 110}, Case{kLiveTraceDesign, 127, 124}}) {
    SCOPED_TRACE(c.x0);
    TestViewer v(c.design);
    ASSERT_TRUE(v.Start());
    // A cyan ground lets the loop below also catch pixels drawn where none belong.
    v.graphics.screen.FilledBox(0, 262, 639, 346, kCyan);
    DrawTitleDecoration(v.screen);

    // Trailing blanks of the title are not counted, so the teeth are still checked where only
    // padding stands.
    const int letters = static_cast<int>(c.design.title.find_last_not_of(' ') + 1);
    for (int x = 0; x < 640; ++x) {
      for (int y = 262; y <= 281; ++y) {
        int want = kCyan;
        if (x >= c.x0 && x <= 258) {
          const int end = 281 - Tooth(x, c.x0);
          // The tooth's end lies below row 272 for heights under 9 and above it for greater ones,
          // hence the min and max.
          if (y >= std::min(272, end) && y <= std::max(272, end)) want = 11;
        }
        // Tested after the teeth because the blue line covers them; in LIVETRACE it also starts
        // three columns earlier, at 124.
        if (y == 272 && x >= c.x1 && x <= 258) want = 9;
        // The letters of the title (row 19 = rows 266..279, from column 2) come next.
        if (y >= 266 && y <= 279 && x >= 16 && x < 16 + 8 * letters) continue;
        ASSERT_EQ(v.Pixel(x, y), want) << x << ", " << y;
      }
    }
    const int bars[] = {11, kBlue, kBlue, kBlue, kBlue, 11};
    for (int i = 0; i < 6; ++i) {
      // The columns on either side of the bars must keep the ground colour.
      EXPECT_EQ(v.Pixel(13, 283 + i), kCyan);
      EXPECT_EQ(v.Pixel(259, 283 + i), kCyan);
      for (int x = 14; x <= 258; ++x) ASSERT_EQ(v.Pixel(x, 283 + i), bars[i]) << x;
    }

    // The title's first letter in font 1, blue on cyan at cell (2, 19); the version line
    // in font 2 from cell (2, 21).
    const auto font1 = kit::KitFont(1);
    const auto font2 = kit::KitFont(2);
    for (int row = 0; row < 14; ++row) {
      for (int bit = 0; bit < 8; ++bit) {
        const auto lit = [&](const std::vector<uint8_t>& font, char ch) {
          // A glyph takes 14 bytes, one per row, with the leftmost pixel in the top bit.
          return (font[static_cast<uint8_t>(ch) * 14 + row] >> (7 - bit)) & 1;
        };
        // Text cells are 8 pixels wide and 14 high, so cell (2, 19) starts at pixel (16, 266) and
        // row 21 at pixel row 294.
        EXPECT_EQ(v.Pixel(16 + bit, 266 + row), lit(font1, c.design.title[0]) ? kBlue : kCyan);
        EXPECT_EQ(v.Pixel(16 + bit, 294 + row),
                  lit(font2, c.design.version_line[0]) ? kBlue : kCyan);
      }
    }
    EXPECT_EQ(v.screen.kit.selected_font(), 1);
  }
}

}  // namespace
}  // namespace viewer
