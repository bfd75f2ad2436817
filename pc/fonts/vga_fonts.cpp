#include "pc/fonts/vga_fonts.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "pc/fonts/console_shapes.h"

namespace pc::fonts {
namespace {

// Glyphs side by side: '#' a lit pixel, '.' a blank one, one blank between glyphs, one
// line per pixel row from row `first` of the cell.
struct Art {
  std::string_view codes;
  int first;
  std::string_view rows;
};

// The console fonts' digits and a few capitals give one another's picture to a reader
// (8 as 6 or 0, 7 as "?", 9 as 3, V as Y, A and K as lower-case letters): these are drawn
// here with open shapes that keep apart, in the same 2-pixel strokes; 7's bar has a
// serif at its left, which no "?" has. V is as wide as the
// cell at its top, so that it narrows over its whole height. "I" has full bars and "l" a
// tail, where the console's differ by one pixel, ";" a tail of four pixels, where the
// console's differs from ":" by two, and "y" a straight descender ending in a bar, where
// the console's hook reads as "u".
constexpr Art k8x14[] = {
    {"25789AKV", 2, R"(
.#####.. #######. #######. .#####.. .#####.. ..###... ##...##. ##.....#
##...##. ##...... #######. ##...##. ##...##. .##.##.. ##...##. ##.....#
.....##. ##...... ##...##. ##...##. ##...##. ##...##. ##..##.. .##...##
.....##. ##...... .....##. .##.##.. ##...##. ##...##. ##.##... .##...##
....##.. #.####.. ....##.. ..###... ##...##. ##...##. ####.... .##...##
...##... ##...##. ....##.. .##.##.. .######. #######. ####.... ..##.##.
..##.... .....##. ...##... ##...##. .....##. ##...##. ##.##... ..##.##.
.##..... .....##. ...##... ##...##. .....##. ##...##. ##..##.. ..##.##.
##...... ##...##. ..##.... ##...##. .....##. ##...##. ##...##. ...###..
#######. .#####.. ..##.... .#####.. .#####.. ##...##. ##...##. ...###..
)"},
    {"Il;y", 2, R"(
.######. ..###... ........ ........
...##... ...##... ........ ........
...##... ...##... ...##... ........
...##... ...##... ...##... ##...##.
...##... ...##... ........ ##...##.
...##... ...##... ........ ##...##.
...##... ...##... ........ ##...##.
...##... ...##... ...##... ##...##.
...##... ...##... ...##... .######.
.######. ....###. ...##... .....##.
........ ........ ..##.... .....##.
........ ........ ........ ######..
)"},
};

// The 8 x 8 cells: 0 as a narrow box (the console's has a dot that reads as 6 after a 6), 3
// with a flat top and a diagonal (the round one reads as "a" in small numbers), S as wide
// as the other capitals (the console's narrow one reads as F), and V as wide as the cell
// at its top.
constexpr Art k8x8[] = {
    {"03SV", 0, R"(
.####... ######.. .#####.. ##....##
##..##.. ....##.. ##...##. ##....##
##..##.. ...##... ##...... ##....##
##..##.. ..####.. .#####.. .##..##.
##..##.. .....##. .....##. .##..##.
##..##.. ##...##. ##...##. ..####..
.####... .#####.. .#####.. ...##...
........ ........ ........ ........
)"},
};

// The console's shapes with the glyphs of `art` drawn over them.
std::vector<uint8_t> WithOwnGlyphs(std::span<const uint8_t> console, int height,
                                   std::span<const Art> art) {
  std::vector<uint8_t> shapes(console.begin(), console.end());
  for (const Art& glyphs : art) {
    int row = glyphs.first;
    size_t at = 0;
    while (at < glyphs.rows.size()) {
      size_t end = glyphs.rows.find('\n', at);
      if (end == std::string_view::npos) end = glyphs.rows.size();
      const std::string_view line = glyphs.rows.substr(at, end - at);
      at = end + 1;
      if (line.empty()) continue;
      for (size_t i = 0; i < glyphs.codes.size(); ++i) {
        uint8_t bits = 0;
        for (int column = 0; column < 8; ++column) {
          if (line[i * 9 + static_cast<size_t>(column)] == '#') bits |= 0x80 >> column;
        }
        const auto code = static_cast<uint8_t>(glyphs.codes[i]);
        if (row == glyphs.first) {  // a drawn glyph replaces the whole cell
          std::fill_n(shapes.begin() + code * height, height, uint8_t{0});
        }
        shapes[static_cast<size_t>(code) * height + static_cast<size_t>(row)] = bits;
      }
      ++row;
    }
  }
  return shapes;
}

}  // namespace

std::span<const uint8_t> Vga8x8() {
  static const std::vector<uint8_t> kShapes = WithOwnGlyphs(ConsoleShapes8x8(), 8, k8x8);
  return kShapes;
}

std::span<const uint8_t> Vga8x14() {
  static const std::vector<uint8_t> kShapes = WithOwnGlyphs(ConsoleShapes8x14(), 14, k8x14);
  return kShapes;
}

}  // namespace pc::fonts
