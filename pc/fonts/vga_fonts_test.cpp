#include "pc/fonts/vga_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>
#include <string>

#include "pc/fonts/cp437_unicode.h"

namespace pc::fonts {
namespace {

bool Blank(std::span<const uint8_t> rows) {
  return std::all_of(rows.begin(), rows.end(), [](uint8_t r) { return r == 0; });
}

TEST(VgaFontsTest, BothSizesHoldAllGlyphs) {
  EXPECT_EQ(Vga8x8().size(), 256u * 8);
  EXPECT_EQ(Vga8x14().size(), 256u * 14);
}

TEST(VgaFontsTest, KnownGlyphsHaveTheirShapes) {
  for (const auto glyph : {Glyph8x8(0), Glyph8x14(0), Glyph8x8(' '), Glyph8x14(' ')}) {
    EXPECT_TRUE(Blank(glyph));
  }
  // 219, the full block, fills its cell; 223, the upper half block, the top half.
  for (const uint8_t row : Glyph8x8(219)) EXPECT_EQ(row, 0xFF);
  for (const uint8_t row : Glyph8x14(219)) EXPECT_EQ(row, 0xFF);
  const auto upper = Glyph8x14(223);
  EXPECT_TRUE(std::all_of(upper.begin(), upper.begin() + 7, [](uint8_t r) { return r == 0xFF; }));
  EXPECT_TRUE(Blank(upper.subspan(7)));
  // 196, a horizontal line: one full-width stroke, the rest blank.
  const auto line = Glyph8x14(196);
  EXPECT_EQ(std::count(line.begin(), line.end(), 0xFF), 1);
  EXPECT_EQ(std::count(line.begin(), line.end(), 0), 13);
  // 'A' and '1' are drawn, and differ from each other.
  EXPECT_FALSE(Blank(Glyph8x14('A')));
  EXPECT_FALSE(Blank(Glyph8x8('A')));
  EXPECT_FALSE(std::equal(Glyph8x14('A').begin(), Glyph8x14('A').end(), Glyph8x14('1').begin()));
}

TEST(VgaFontsTest, HHasTwoVerticalStrokesJoinedByOneBar) {
  for (const auto glyph : {Glyph8x8('H'), Glyph8x14('H')}) {
    uint8_t columns_everywhere = 0xFF;
    int bars = 0;
    for (const uint8_t row : glyph) {
      if (row == 0) continue;
      columns_everywhere &= row;
      bars += std::popcount(row) >= 6;
    }
    // The same columns are set in every drawn row: two strokes, apart from each other.
    EXPECT_GE(std::popcount(columns_everywhere), 2);
    EXPECT_TRUE(columns_everywhere & 0xC0);
    EXPECT_TRUE(columns_everywhere & 0x06);
    EXPECT_EQ(bars, 1);
  }
}

int Distance(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  int pixels = 0;
  for (size_t row = 0; row < a.size(); ++row) pixels += std::popcount(unsigned{a[row]} ^ b[row]);
  return pixels;
}

// The viewers show in these shapes what is typed at their prompts and the file size (8 x
// 14: any sign), and their credit line and grid labels (8 x 8). No two of those signs, nor
// the signs that a reader took for one another, lie within 4 pixels of each other.
TEST(VgaFontsTest, NoTwoSignsTheViewersShowLieWithinFourPixels) {
  std::string typed;
  for (int code = '!'; code <= '~'; ++code) typed += static_cast<char>(code);
  const std::pair<char, char> mistaken[] = {{'8', '6'}, {'8', '0'}, {'3', 'J'}, {'7', '?'},
                                            {'V', 'Y'}, {'y', 'u'}, {'K', 'k'}, {'9', '3'},
                                            {'3', '5'}, {'S', 'E'}, {'0', '6'}, {'2', 'a'}};
  const struct {
    int height;
    std::string signs;
  } cases[] = {{14, typed}, {8, "VOC Sound Suite 1993 0123456789"}};
  constexpr int kLeast = 4;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    const auto glyph = [&](char code) {
      const auto byte = static_cast<uint8_t>(code);
      return c.height == 14 ? Glyph8x14(byte) : Glyph8x8(byte);
    };
    for (const auto& [a, b] : mistaken) EXPECT_GE(Distance(glyph(a), glyph(b)), kLeast) << a << b;
    const std::set<char> signs(c.signs.begin(), c.signs.end());
    for (const char a : signs) {
      for (const char b : signs) {
        if (a >= b || a == ' ' || b == ' ') continue;
        EXPECT_GE(Distance(glyph(a), glyph(b)), kLeast) << a << " " << b;
      }
    }
  }
}

TEST(VgaFontsTest, CodePageTableRoundTripsTheUpperHalf) {
  EXPECT_EQ(kCp437Unicode[0x41], U'A');
  EXPECT_EQ(kCp437Unicode[0x01], 0x263Au);  // the smiley
  EXPECT_EQ(kCp437Unicode[0xDB], 0x2588u);  // full block
  for (int code = 0x80; code < 256; ++code) {
    EXPECT_EQ(UnicodeToCp437(kCp437Unicode[code]), code);
  }
  EXPECT_EQ(UnicodeToCp437(U'z'), 'z');
  EXPECT_EQ(UnicodeToCp437(0x20AC), std::nullopt);  // the euro sign is not in it
}

}  // namespace
}  // namespace pc::fonts
