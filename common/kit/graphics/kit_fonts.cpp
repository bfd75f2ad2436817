#include "common/kit/graphics/kit_fonts.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "common/kit/graphics/kit_fonts_shapes.h"
#include "pc/fonts/vga_fonts.h"

namespace kit {
namespace {

using font_shapes::Glyph;
using font_shapes::kRows;
using Shape8 = std::array<uint8_t, 8>;

bool Blank(std::span<const uint8_t> rows) {
  return std::all_of(rows.begin(), rows.end(), [](uint8_t row) { return row == 0; });
}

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

// Font 1's other signs (accented letters, symbols): the 8 x 8 rows stretched to rows
// 1..12 (each even source row twice), the strokes widened so the 2-pixel strokes become
// 3 wide.
Glyph Bold(std::span<const uint8_t> small) {
  Glyph glyph{};
  for (int row = 0; row < 12; ++row) glyph[1 + row] = Widen(small[row * 8 / 12]);
  return glyph;
}

// Font 2's other signs: the 8 x 8 rows in the 7 rows at the top of the cell, every letter on the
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

// The 8-row shapes fonts 1 and 2 start from: the standard 8 x 8 shapes, except where
// those are blank or give one code another's picture while the 8 x 14 shapes tell the two
// apart (a few signs lack an 8 x 8 glyph of their own); those take the 8 x 14 shape,
// its rows 1..12 sampled to 8.
std::vector<Shape8> BaseShapes() {
  std::vector<Shape8> shapes(256);
  for (int code = 0; code < 256; ++code) {
    const auto small = pc::fonts::Glyph8x8(static_cast<uint8_t>(code));
    std::copy(small.begin(), small.end(), shapes[code].begin());
  }
  const auto own_picture = [&](int code) {
    const auto tall = pc::fonts::Glyph8x14(static_cast<uint8_t>(code));
    if (Blank(pc::fonts::Glyph8x8(static_cast<uint8_t>(code)))) return Blank(tall);
    for (int other = 0; other < 256; ++other) {
      if (other == code || shapes[other] != shapes[code]) continue;
      const auto other_tall = pc::fonts::Glyph8x14(static_cast<uint8_t>(other));
      if (!std::equal(tall.begin(), tall.end(), other_tall.begin())) return false;
    }
    return true;
  };
  std::vector<int> borrowed;
  for (int code = 1; code < 256; ++code) {
    if (!own_picture(code)) borrowed.push_back(code);
  }
  for (const int code : borrowed) {
    const auto tall = pc::fonts::Glyph8x14(static_cast<uint8_t>(code));
    for (int row = 0; row < 8; ++row) shapes[code][row] = tall[1 + row * 12 / 8];
  }
  return shapes;
}

// A glyph the font draws for itself (hand-drawn, box drawing, triangles), or none.
std::optional<Glyph> OwnGlyph(int font, uint8_t code, int height, int centre_row) {
  if (auto glyph = font_shapes::DrawnGlyph(font, code)) return glyph;
  if (auto glyph = font_shapes::BoxGlyph(code, height, centre_row)) return glyph;
  return font_shapes::TriangleGlyph(code, centre_row);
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
    case 2: {
      const auto base = BaseShapes();
      for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<uint8_t>(code);
        auto own = number == 1 ? OwnGlyph(1, byte, kRows, 7) : OwnGlyph(2, byte, 7, 3);
        if (own && number == 1) own->front() = own->back() = 0;  // rows 1..12 only
        Put(font, code, own ? *own : number == 1 ? Bold(base[code]) : Small(base[code]));
      }
      return font;
    }
    case 3:
      for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<uint8_t>(code);
        const auto tall = pc::fonts::Glyph8x14(byte);
        const auto small = pc::fonts::Glyph8x8(byte);
        Glyph glyph{};
        if (code >= frame_pieces::kTopLeft && code <= frame_pieces::kTitleLeft) {
          glyph = Piece(byte);
        } else if (const auto own = OwnGlyph(3, byte, kRows, 7)) {
          glyph = *own;
        } else if (Blank(tall) && !Blank(small)) {
          // A sign the 8 x 14 shapes lack: its 8 x 8 shape over rows 1..12.
          for (int row = 0; row < 12; ++row) glyph[1 + row] = small[row * 8 / 12];
        } else {
          std::copy(tall.begin(), tall.end(), glyph.begin());
        }
        Put(font, code, glyph);
      }
      return font;
    default:
      return {};
  }
}

}  // namespace kit
