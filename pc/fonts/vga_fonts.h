#pragma once

#include <cstdint>
#include <span>

namespace pc::fonts {

// The standard PC character shapes in code page 437 order, 256 glyphs each, one byte per
// pixel row, bit 7 the leftmost pixel. Generated at build time from the system's
// packaged VGA console fonts, with this project's own glyphs for the few signs whose
// console shapes a reader takes for others; a character the fonts lack is blank.
inline constexpr int kGlyphs = 256;

// 8 x 8 cells: 256 x 8 bytes.
std::span<const uint8_t> Vga8x8();
// 8 x 14 cells: 256 x 14 bytes.
std::span<const uint8_t> Vga8x14();

// The rows of one glyph.
inline std::span<const uint8_t> Glyph8x8(uint8_t code) { return Vga8x8().subspan(code * 8, 8); }
inline std::span<const uint8_t> Glyph8x14(uint8_t code) { return Vga8x14().subspan(code * 14, 14); }

}  // namespace pc::fonts
