#include "common/kit/graphics/kit_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "pc/fonts/vga_fonts.h"

namespace kit {
namespace {

std::span<const uint8_t> GlyphOf(const std::vector<uint8_t>& font, int code) {
  return std::span<const uint8_t>(font).subspan(code * 14, 14);
}

// The lengths of the runs of set pixels in a row, left to right.
std::vector<int> Runs(uint8_t row) {
  std::vector<int> runs;
  int run = 0;
  for (int bit = 7; bit >= 0; --bit) {
    if (row & (1 << bit)) {
      ++run;
    } else if (run > 0) {
      runs.push_back(run);
      run = 0;
    }
  }
  if (run > 0) runs.push_back(run);
  return runs;
}

TEST(KitFontsTest, EveryFontIsRegistrableAndOthersAreEmpty) {
  for (int number = 1; number <= 3; ++number) EXPECT_EQ(KitFont(number).size(), 256u * 14);
  EXPECT_TRUE(KitFont(0).empty());
  EXPECT_TRUE(KitFont(4).empty());
}

TEST(KitFontsTest, BoldFontHasThreePixelStrokesOverTwelveRows) {
  const auto font = KitFont(1);
  // The two strokes of 'H' are 3 pixels wide in every row but the bar.
  int stroke_rows = 0;
  for (const uint8_t row : GlyphOf(font, 'H')) {
    if (row == 0 || row == 0xFF) continue;
    EXPECT_EQ(Runs(row), (std::vector<int>{3, 3})) << std::hex << int{row};
    ++stroke_rows;
  }
  EXPECT_GE(stroke_rows, 8);
  // Letters reach from row 1 ('H' from the top) to row 12 ('g' with its descender); rows 0
  // and 13 stay blank in every glyph.
  EXPECT_NE(GlyphOf(font, 'H')[1], 0);
  EXPECT_NE(GlyphOf(font, 'g')[12], 0);
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(GlyphOf(font, code)[0], 0) << code;
    EXPECT_EQ(GlyphOf(font, code)[13], 0) << code;
  }
}

TEST(KitFontsTest, SmallFontKeepsSevenRowsAtTheTop) {
  const auto font = KitFont(2);
  for (int code = 0; code < 256; ++code) {
    const auto glyph = GlyphOf(font, code);
    EXPECT_TRUE(std::all_of(glyph.begin() + 7, glyph.end(), [](uint8_t r) { return r == 0; }))
        << code;
  }
  // 'A' is the 8 x 8 shape without its blank last row; 'g' keeps its descender.
  const auto a8 = pc::fonts::Glyph8x8('A');
  EXPECT_TRUE(std::equal(a8.begin(), a8.begin() + 7, GlyphOf(font, 'A').begin()));
  EXPECT_EQ(GlyphOf(font, 'g')[6], pc::fonts::Glyph8x8('g')[7]);
}

TEST(KitFontsTest, RegularFontHoldsFramePiecesAt234To243) {
  using namespace frame_pieces;
  const auto font = KitFont(3);
  const auto regular = pc::fonts::Vga8x14();
  for (int code = 0; code < 256; ++code) {
    if (code >= kTopLeft && code <= kTitleLeft) continue;
    EXPECT_TRUE(std::equal(regular.begin() + code * 14, regular.begin() + code * 14 + 14,
                           GlyphOf(font, code).begin()))
        << code;
  }
  const auto solid_rows = [&](int code) {
    return std::count(GlyphOf(font, code).begin(), GlyphOf(font, code).end(), 0xFF);
  };
  // Top edge solid, bottom edge a checkerboard: alternate rows of alternate pixels.
  EXPECT_GE(solid_rows(kTopEdge), 3);
  const auto bottom = GlyphOf(font, kBottomEdge);
  EXPECT_GT(std::count(bottom.begin(), bottom.end(), 0xAA), 0);
  EXPECT_GT(std::count(bottom.begin(), bottom.end(), 0x55), 0);
  EXPECT_EQ(solid_rows(kBottomEdge), 0);
  // Right edge solid through every row; left edge dithered through every row.
  for (int row = 0; row < 14; ++row) {
    const uint8_t right = GlyphOf(font, kRightEdge)[row];
    const uint8_t left = GlyphOf(font, kLeftEdge)[row];
    EXPECT_EQ(Runs(right).size(), 1u);
    EXPECT_GE(Runs(right)[0], 3);
    EXPECT_NE(left, 0);
    for (const int run : Runs(left)) EXPECT_EQ(run, 1);
    if (row > 0) EXPECT_NE(left, GlyphOf(font, kLeftEdge)[row - 1]);
  }
  // The pieces join: the top edge meets the corners in the same rows, and the right
  // edge runs into both right corners in the same columns.
  for (const int corner : {kTopLeft, kTopRight, kTitleLeft, kTitleRight}) {
    for (int row = 0; row < 14; ++row) {
      EXPECT_EQ(GlyphOf(font, corner)[row] != 0 && GlyphOf(font, kTopEdge)[row] == 0xFF,
                GlyphOf(font, kTopEdge)[row] == 0xFF)
          << corner << " row " << row;
    }
  }
  EXPECT_EQ(GlyphOf(font, kTopRight)[13] & GlyphOf(font, kRightEdge)[0],
            GlyphOf(font, kRightEdge)[0]);
  EXPECT_EQ(GlyphOf(font, kBottomRight)[0] & GlyphOf(font, kRightEdge)[13],
            GlyphOf(font, kRightEdge)[13]);
}

}  // namespace
}  // namespace kit
