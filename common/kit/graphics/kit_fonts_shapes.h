#pragma once

#include <array>
#include <cstdint>
#include <optional>

// The shapes the kit's fonts draw for themselves instead of taking them from the
// screen's standard character shapes. Each is a glyph of 14 rows (bit 7 leftmost).
namespace kit::font_shapes {

inline constexpr int kRows = 14;
using Glyph = std::array<uint8_t, kRows>;

// Hand-drawn glyphs: font 1's letters, digits and common signs (bold, rows 1..12), font
// 2's letters that its derived shapes would confuse (rows 0..6), and font 3's "-".
// Empty for a code the font takes from the standard shapes.
std::optional<Glyph> DrawnGlyph(int font, uint8_t code);

// The box-drawing characters 179..218 (single and double lines) drawn on a cell of
// `height` rows with their horizontal lines at `centre_row`; empty for other codes.
std::optional<Glyph> BoxGlyph(uint8_t code, int height, int centre_row);

// The pointing triangles 16, 17, 30 and 31 (the standard shapes give them the arrows'
// pictures), centred on `centre_row`; empty for other codes.
std::optional<Glyph> TriangleGlyph(uint8_t code, int centre_row);

}  // namespace kit::font_shapes
