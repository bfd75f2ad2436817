#include "common/kit/graphics/kit_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>
#include <span>
#include <string_view>
#include <utility>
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

int Distance(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  int pixels = 0;
  for (size_t row = 0; row < a.size(); ++row) pixels += std::popcount(unsigned{a[row]} ^ b[row]);
  return pixels;
}

// Codes that show the same sign by definition: the blanks (NUL, space, no-break space).
bool SameSign(int a, int b) {
  const auto blank = [](int code) { return code == 0 || code == ' ' || code == 255; };
  return blank(a) && blank(b);
}

TEST(KitFontsTest, NoTwoGlyphsOfAFontLookAlike) {
  struct Case {
    int font;
    int named_pairs;  // pixels the named look-alike pairs must differ in at least
    std::vector<std::pair<char, char>> own;  // look-alikes of this font's shapes, also named
  };
  const Case cases[] = {
      // Ten: as much as E's foot and longer middle bar add to F, a stroke of the bold face.
      {1, 10, {}},
      // Five: the foot of five pixels that alone tells E from F in the small face. The 8 x 8
      // shapes' g, B and S read as 9, 8 and 5 at this size.
      {2, 5, {{'g', '9'}, {'B', '8'}, {'S', '5'}}},
      // Six: a stroke of the regular face (the standard 8 x 14 E and F differ by seven).
      {3, 6, {}},
  };
  // Every other pair differs in at least two pixels: a mark of two pixels shows at 1x (the
  // standard 8 x 14 shapes tell ':' from ';' by two), and at 2x it is four times as large.
  constexpr int kAnyPair = 2;
  const std::pair<char, char> named[] = {{'V', 'U'}, {'v', 'u'}, {'F', 'E'}, {'F', 'B'}, {'E', 'B'},
                                         {'M', 'H'}, {'O', '0'}, {'I', 'l'}, {'I', '1'}, {'l', '1'},
                                         {'W', 'V'}, {'W', 'N'}, {'W', 'H'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    const auto font = KitFont(c.font);
    for (const auto& pairs : {std::span<const std::pair<char, char>>(named), std::span(c.own)}) {
      for (const auto& [a, b] : pairs) {
        EXPECT_GE(Distance(GlyphOf(font, a), GlyphOf(font, b)), c.named_pairs) << a << b;
      }
    }
    for (int a = 0; a < 256; ++a) {
      for (int b = a + 1; b < 256; ++b) {
        // Font 3's right frame edge is drawn as the left half block, by design.
        if (SameSign(a, b) || (c.font == 3 && a == 221 && b == frame_pieces::kRightEdge)) continue;
        EXPECT_GE(Distance(GlyphOf(font, a), GlyphOf(font, b)), kAnyPair) << a << " " << b;
      }
    }
  }
}

// What a reader took one sign of the viewers' texts for (by eye, or as OCR read them).
constexpr std::pair<char, char> kMistaken[] = {
    {'S', '5'}, {'B', '8'}, {'O', 'D'}, {'V', 'U'}, {'M', 'H'}, {'g', '9'}, {'3', 'J'},
    {'8', '6'}, {'8', '0'}, {'B', 'E'}, {'y', 'v'}, {'y', 'u'}, {'K', 'k'}, {'1', 'i'},
    {'3', '5'}, {'p', 'e'}, {'7', '?'}, {'V', 'Y'}, {'9', '3'}, {'f', 'F'}, {'l', 'L'}};

// The signs each font shows in the viewers: font 1 their titles, prompts, headings and
// labels, font 2 the version lines, font 3 the values, the names (in upper case) and the
// box. No two of them, nor the signs of a mistaken pair, lie within 4 pixels of each other:
// at 1x that is a stroke's end or a corner at least.
TEST(KitFontsTest, NoTwoSignsTheViewersShowLieWithinFourPixels) {
  std::string names;
  for (int code = '!'; code <= '~'; ++code) {
    if (code < 'a' || code > 'z') names += static_cast<char>(code);
  }
  const struct {
    int font;
    std::string signs;
  } cases[] = {
      {1,
       "VOCVIEW LIVETRACE Enter File Name: Enter Resolution (1-50): Graphing Sound Blaster "
       "File: Graphing Covox Sound File: Graphing Unknown Sound File: Size of File: Bytes "
       "Graphed: Resolution:"},
      {2, "VOCVIEW 1.0  sound files as waveforms  1993 LIVETRACE 1.0  live sound input  1993"},
      {3, names + "Press Any Key to Continue 37 to 1"},
  };
  constexpr int kLeast = 4;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font);
    const auto font = KitFont(c.font);
    for (const auto& [a, b] : kMistaken) {
      EXPECT_GE(Distance(GlyphOf(font, a), GlyphOf(font, b)), kLeast) << a << " " << b;
    }
    const std::set<char> signs(c.signs.begin(), c.signs.end());
    for (const char a : signs) {
      for (const char b : signs) {
        if (a >= b || a == ' ' || b == ' ') continue;
        EXPECT_GE(Distance(GlyphOf(font, a), GlyphOf(font, b)), kLeast) << a << " " << b;
      }
    }
  }
}

TEST(KitFontsTest, EverySignHasAGlyph) {
  for (int number = 1; number <= 3; ++number) {
    const auto font = KitFont(number);
    for (int code = 1; code < 255; ++code) {
      if (code == ' ') continue;
      const auto glyph = GlyphOf(font, code);
      EXPECT_TRUE(std::any_of(glyph.begin(), glyph.end(), [](uint8_t r) { return r != 0; }))
          << "font " << number << " code " << code;
    }
  }
}

TEST(KitFontsTest, BoldCapitalsAndDigitsSpanTheirCellSoWordsKeepTogether) {
  // Leftmost lit column at most 1 and rightmost at least 5: two neighbours are never more
  // than three blank columns apart, as a narrow "I" once was inside "VOCVIEW".
  const auto font = KitFont(1);
  for (const char c : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
    uint8_t ink = 0;
    for (const uint8_t row : GlyphOf(font, c)) ink |= row;
    EXPECT_LE(std::countl_zero(ink), 1) << c;
    EXPECT_GE(7 - std::countr_zero(ink), 5) << c;
  }
}

// The arms of a box-drawing glyph read off its edges: 0 none, 1 a single line at the
// centre, 2 a double line one pixel either side of it, -1 anything else.
int EdgeLine(const std::vector<int>& lit, int centre) {
  if (lit.empty()) return 0;
  if (lit == std::vector<int>{centre}) return 1;
  if (lit == std::vector<int>{centre - 1, centre + 1}) return 2;
  return -1;
}

TEST(KitFontsTest, BoxDrawingPiecesJoinTheirNeighbours) {
  struct Case {
    int font, top, bottom, centre_row;  // the cell's drawn rows and the horizontal line
  };
  const Case cases[] = {{1, 1, 12, 7}, {2, 0, 6, 3}, {3, 0, 13, 7}};
  constexpr int kCentreColumn = 3;
  // Up, down, left, right for a few pieces; every piece's edges must be lines, and the 40
  // pieces 179..218 must be the 40 different ways of meeting.
  const std::pair<int, std::array<int, 4>> known[] = {
      {179, {1, 1, 0, 0}}, {186, {2, 2, 0, 0}}, {196, {0, 0, 1, 1}}, {205, {0, 0, 2, 2}},
      {197, {1, 1, 1, 1}}, {206, {2, 2, 2, 2}}, {181, {1, 1, 2, 0}}, {214, {0, 2, 0, 1}},
      {184, {0, 1, 2, 0}}, {207, {1, 0, 2, 2}}, {215, {2, 2, 1, 1}}, {201, {0, 2, 0, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    const auto font = KitFont(c.font);
    std::set<std::array<int, 4>> ways;
    for (int code = 179; code <= 218; ++code) {
      const auto glyph = GlyphOf(font, code);
      std::vector<int> up, down, left, right;
      for (int column = 0; column < 8; ++column) {
        if (glyph[c.top] & (0x80 >> column)) up.push_back(column);
        if (glyph[c.bottom] & (0x80 >> column)) down.push_back(column);
      }
      for (int row = c.top; row <= c.bottom; ++row) {
        if (glyph[row] & 0x80) left.push_back(row);
        if (glyph[row] & 0x01) right.push_back(row);
      }
      const std::array<int, 4> arms = {EdgeLine(up, kCentreColumn), EdgeLine(down, kCentreColumn),
                                       EdgeLine(left, c.centre_row), EdgeLine(right, c.centre_row)};
      EXPECT_EQ(std::count(arms.begin(), arms.end(), -1), 0) << code;
      ways.insert(arms);
      for (const auto& [known_code, known_arms] : known) {
        if (known_code == code) {
          EXPECT_EQ(arms, known_arms) << code;
        }
      }
    }
    EXPECT_EQ(ways.size(), 40u);
  }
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
  // 'A' is the 8 x 8 shape without its blank last row; 'y' keeps its descender.
  const auto a8 = pc::fonts::Glyph8x8('A');
  EXPECT_TRUE(std::equal(a8.begin(), a8.begin() + 7, GlyphOf(font, 'A').begin()));
  EXPECT_EQ(GlyphOf(font, 'y')[6], pc::fonts::Glyph8x8('y')[7]);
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
  EXPECT_EQ(GlyphOf(font, 'y')[6], pc::fonts::Glyph8x8('y')[7]);  // the tail's bottom
  EXPECT_EQ(GlyphOf(font, 'y')[5], pc::fonts::Glyph8x8('y')[6]);
  // 'g' is drawn: a stem down the right from the x-height to above the baseline, and a
  // tail that curls from it along the baseline and back up at the left, open above.
  const auto g = GlyphOf(font, 'g');
  for (int row = 2; row <= 5; ++row) EXPECT_NE(g[row] & 0x04, 0) << row;
  EXPECT_EQ(g[6] & 0x0E, 0);
  EXPECT_NE(g[6] & 0x40, 0);
  EXPECT_NE(g[5] & 0x80, 0);
  EXPECT_EQ(g[4] & 0x80, 0);
  // 'j': its dot on row 0, the hook on the baseline.
  EXPECT_NE(GlyphOf(font, 'j')[0], 0);
  EXPECT_EQ(GlyphOf(font, 'j')[1], 0);
  EXPECT_EQ(GlyphOf(font, 'j')[6], pc::fonts::Glyph8x8('j')[7]);
}

TEST(KitFontsTest, RegularFontHoldsFramePiecesAt234To243) {
  using namespace frame_pieces;
  const auto font = KitFont(3);
  // The regular face is the screen's own 8 x 14 face; of the signs of text it draws only
  // "I", "l" and the hyphen itself.
  const auto regular = pc::fonts::Vga8x14();
  for (int code = 33; code < 127; ++code) {
    if (code == 'I' || code == 'l' || code == '-') continue;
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
