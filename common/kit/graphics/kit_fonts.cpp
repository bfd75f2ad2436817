#include "common/kit/graphics/kit_fonts.h"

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

// Font 1: the 8 x 8 rows stretched to rows 1..12 (each even source row twice), every
// row ORed with itself shifted right by one, so the 2-pixel strokes become 3 wide.
Glyph Bold(std::span<const uint8_t> small) {
  Glyph glyph{};
  for (int row = 0; row < 12; ++row) {
    const uint8_t bits = small[row * 8 / 12];
    glyph[1 + row] = static_cast<uint8_t>(bits | bits >> 1);
  }
  return glyph;
}

// Font 2: the 8 x 8 rows squeezed to 7 at the top of the cell. The blank bottom row is
// dropped; a glyph that uses it (a descender) loses its blank top row instead, and one
// without either has its last two rows merged.
Glyph Small(std::span<const uint8_t> small) {
  Glyph glyph{};
  if (small[7] == 0) {
    std::copy(small.begin(), small.begin() + 7, glyph.begin());
  } else if (small[0] == 0) {
    std::copy(small.begin() + 1, small.begin() + 8, glyph.begin());
  } else {
    std::copy(small.begin(), small.begin() + 6, glyph.begin());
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
