#include "common/kit/graphics/kit_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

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
    if (row == 0 || row == 0xFE) continue;  // blank, or the bar (column 7 is the gap)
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

TEST(KitFontsTest, BoldLettersLeaveAGapToTheirNeighbour) {
  const auto font = KitFont(1);
  // Two letters side by side: the right column of the first and the left column of the
  // second are never lit in the same row, and the first's last column is blank.
  const char pairs[][3] = {"HM", "MW", "mn", "NN", "WA", "##", "00"};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair);
    const auto left = GlyphOf(font, pair[0]);
    const auto right = GlyphOf(font, pair[1]);
    for (int row = 0; row < 14; ++row) {
      EXPECT_EQ(left[row] & 0x01, 0) << row;
      EXPECT_FALSE((left[row] & 0x01) && (right[row] & 0x80)) << row;
    }
  }
  for (int code = 33; code < 127; ++code) {
    for (const uint8_t row : GlyphOf(font, code)) ASSERT_EQ(row & 0x01, 0) << char(code);
  }
  // Gaps inside a letter stay open: the middle of 'M' and the strokes of 'm'.
  EXPECT_EQ(Runs(GlyphOf(font, 'm')[8]), (std::vector<int>{2, 1, 2}));
}

TEST(KitFontsTest, SmallLettersWithDescendersSitOnTheBaselineAsLowerCase) {
  const auto font = KitFont(2);
  const auto first_row = [&](int code) {
    const auto glyph = GlyphOf(font, code);
    return static_cast<int>(std::find_if(glyph.begin(), glyph.end(), [](uint8_t r) { return r; }) -
                            glyph.begin());
  };
  // Every lower-case letter fills rows up to the baseline, row 6; those without an
  // ascender start at the x-height, row 2, as 'n' does. Capitals start at row 0.
  for (const char c : std::string_view("pqgynuam")) {
    SCOPED_TRACE(c);
    EXPECT_EQ(first_row(c), 2);
    EXPECT_NE(GlyphOf(font, c)[6], 0);
  }
  for (const char c : std::string_view("PQGYJ")) EXPECT_EQ(first_row(c), 0) << c;
  // The tails: 'p' hangs at the left, 'q' at the right, 'g' and 'y' close to the left.
  EXPECT_EQ(GlyphOf(font, 'p')[6] & 0xF0, GlyphOf(font, 'p')[6]);
  EXPECT_EQ(GlyphOf(font, 'q')[6] & 0x1F, GlyphOf(font, 'q')[6]);
  EXPECT_EQ(GlyphOf(font, 'p')[2], pc::fonts::Glyph8x8('p')[2]);  // the bowl's top
  EXPECT_NE(GlyphOf(font, 'p')[2], GlyphOf(font, 'P')[2]);
  // Their bowls stay closed above the foot, so 'p' is no 'r'.
  for (const char c : std::string_view("pq")) {
    EXPECT_EQ(GlyphOf(font, c)[5], pc::fonts::Glyph8x8(c)[5]) << c;
    EXPECT_EQ(GlyphOf(font, c)[6], pc::fonts::Glyph8x8(c)[7]) << c;
  }
  EXPECT_FALSE(
      std::equal(GlyphOf(font, 'p').begin(), GlyphOf(font, 'p').end(), GlyphOf(font, 'r').begin()));
  for (const char c : std::string_view("gy")) {
    EXPECT_EQ(GlyphOf(font, c)[6], pc::fonts::Glyph8x8(c)[7]) << c;  // the tail's bottom
    EXPECT_EQ(GlyphOf(font, c)[5], pc::fonts::Glyph8x8(c)[6]) << c;
  }
  // 'j': its dot on row 0, the hook on the baseline.
  EXPECT_NE(GlyphOf(font, 'j')[0], 0);
  EXPECT_EQ(GlyphOf(font, 'j')[1], 0);
  EXPECT_EQ(GlyphOf(font, 'j')[6], pc::fonts::Glyph8x8('j')[7]);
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
    if (row > 0) {
      EXPECT_NE(left, GlyphOf(font, kLeftEdge)[row - 1]);
    }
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
