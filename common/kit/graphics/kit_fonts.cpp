#include "common/kit/graphics/kit_fonts.h"

#include <algorithm>
#include <array>
#include <span>

#include "pc/fonts/vga_fonts.h"

namespace kit {
namespace {

constexpr int kRows = 14;
using Glyph = std::array<uint8_t, kRows>;

void Put(std::vector<uint8_t>& font, int code, const Glyph& glyph) {
  std::copy(glyph.begin(), glyph.end(), font.begin() + code * kRows);
}

// One row of font 1: every run of pixels one wider, to the right, or to the left when
// it already reaches column 6 (a stroke there; a lone serif pixel stays). Column 7 stays blank (the
// gap to the next letter), and a run never grows into the last pixel before another run (the letter
// keeps its gaps).
uint8_t Widen(uint8_t bits) {
  const auto lit = [](uint8_t row, int column) {
    return column >= 0 && column < 8 && (row & (0x80 >> column)) != 0;
  };
  uint8_t wide = bits & 0xFE;
  for (int column = 0; column < 7; ++column) {
    if (!lit(bits, column) || lit(bits, column + 1)) continue;  // not a run's right end
    int start = column;
    while (lit(bits, start - 1)) --start;
    const bool right = column + 1 < 7;
    if (!right && start == column) continue;  // a serif at the edge stays one pixel
    const int grow = right ? column + 1 : start - 1;
    const int beyond = right ? grow + 1 : grow - 1;
    if (grow < 0 || lit(wide, beyond)) continue;
    wide = static_cast<uint8_t>(wide | 0x80 >> grow);
  }
  return wide;
}

// Font 1: the 8 x 8 rows stretched to rows 1..12 (each even source row twice), the
// strokes widened so the 2-pixel strokes become 3 wide.
Glyph Bold(std::span<const uint8_t> small) {
  Glyph glyph{};
  for (int row = 0; row < 12; ++row) glyph[1 + row] = Widen(small[row * 8 / 12]);
  return glyph;
}

// Font 2: the 8 x 8 rows in the 7 rows at the top of the cell, every letter on the
// same baseline (row 6). A glyph without a descender drops its blank last row. One with
// a descender (row 7 in use) keeps its body at the x-height and its tail on the
// baseline, one row shorter: a tail that ends in a foot under its stem ("p", "q") loses
// the stem row, so the closed bowl and the foot tell it from "r"; a tail that hooks
// sideways ("g", "y", "j") keeps its hook, and the body loses one row of a repeated pair
// instead. Without such a pair the last two rows are merged.
Glyph Small(std::span<const uint8_t> small) {
  Glyph glyph{};
  const auto drop = [&](int row) {
    std::copy(small.begin(), small.begin() + row, glyph.begin());
    std::copy(small.begin() + row + 1, small.end(), glyph.begin() + row);
  };
  if (small[7] == 0) {
    drop(7);
  } else if (small[6] != 0 && (small[6] & small[7]) == small[6]) {
    drop(6);
  } else if (const auto pair = std::adjacent_find(small.begin() + 2, small.begin() + 7);
             pair != small.begin() + 7) {
    drop(static_cast<int>(pair - small.begin()));
  } else {
    drop(7);
    glyph[6] = static_cast<uint8_t>(small[6] | small[7]);
  }
  return glyph;
}

// Font 3's frame pieces. The frame is a band 4 pixels thick on the inner side of the
// frame cells: solid along the top and right, a checkerboard along the left and bottom.
// The solid edges run through the corners they share with a dithered one.
constexpr int kBandTop = 10;             // top edge: rows 10..13
constexpr int kBandBottom = 3;           // bottom edge: rows 0..3
constexpr uint8_t kLeftColumns = 0x0F;   // columns 4..7
constexpr uint8_t kRightColumns = 0xF0;  // columns 0..3

uint8_t Dither(int row) { return row % 2 == 0 ? 0xAA : 0x55; }

Glyph Piece(uint8_t code) {
  using namespace frame_pieces;
  Glyph glyph{};
  for (int row = 0; row < kRows; ++row) {
    const bool top_band = row >= kBandTop;
    const bool bottom_band = row <= kBandBottom;
    uint8_t bits = 0;
    switch (code) {
      case kTopEdge:
        bits = top_band ? 0xFF : 0;
        break;
      case kBottomEdge:
        bits = bottom_band ? Dither(row) : 0;
        break;
      case kLeftEdge:
        bits = Dither(row) & kLeftColumns;
        break;
      case kRightEdge:
        bits = kRightColumns;
        break;
      case kTopLeft:
        bits = top_band ? kLeftColumns : 0;
        break;
      case kTopRight:
        bits = top_band ? kRightColumns : 0;
        break;
      case kBottomLeft:
        bits = bottom_band ? (Dither(row) & kLeftColumns) : 0;
        break;
      case kBottomRight:
        bits = bottom_band ? kRightColumns : 0;
        break;
      case kTitleLeft:  // the top band ends in a bar rising at columns 4..5
        bits = top_band ? 0xFC : (row >= 2 ? 0x0C : 0);
        break;
      case kTitleRight:  // the mirror image: a bar at columns 2..3, the band going right
        bits = top_band ? 0x3F : (row >= 2 ? 0x30 : 0);
        break;
    }
    glyph[row] = bits;
  }
  return glyph;
}

}  // namespace

std::vector<uint8_t> KitFont(int number) {
  std::vector<uint8_t> font(256 * kRows, 0);
  switch (number) {
    case 1:
      for (int code = 0; code < 256; ++code) {
        Put(font, code, Bold(pc::fonts::Glyph8x8(static_cast<uint8_t>(code))));
      }
      return font;
    case 2:
      for (int code = 0; code < 256; ++code) {
        Put(font, code, Small(pc::fonts::Glyph8x8(static_cast<uint8_t>(code))));
      }
      return font;
    case 3: {
      const auto regular = pc::fonts::Vga8x14();
      std::copy(regular.begin(), regular.end(), font.begin());
      for (int code = frame_pieces::kTopLeft; code <= frame_pieces::kTitleLeft; ++code) {
        Put(font, code, Piece(static_cast<uint8_t>(code)));
      }
      return font;
    }
    default:
      return {};
  }
}

}  // namespace kit
