#pragma once

#include <cstdint>
#include <vector>

namespace kit {

// The kit's three fonts: 256 glyphs of 14 rows each (256 x 14 bytes, one byte per row,
// bit 7 leftmost), ready for GraphicsKit::FontRegister under the same number.
//   1  large bold face: letters, digits and the common signs drawn for this face
//      (strokes 3 pixels wide where a letter leaves room, rows 1..12, column 7 blank
//      between letters); the other signs are the screen's 8 x 8 shapes stretched to rows
//      1..12 with their strokes widened to 3 pixels
//   2  small face: the 8 x 8 shapes in 7 rows at the top of the cell, all letters on the
//      baseline of row 6, those with descenders shortened to fit; the letters those
//      shapes would confuse (I, l, 1, E, F, M, V, c) drawn for this face
//   3  regular face: the 8 x 14 shapes, with its own I, l and hyphen and codes 234..243
//      holding box-drawing pieces (kFramePieces) instead of their symbols
// All three draw the box-drawing characters 179..218 (single and double lines that join
// their neighbours) and the pointing triangles 16, 17, 30, 31 themselves, and no two of
// a font's glyphs are alike but the blanks (0, 32, 255) and font 3's right frame edge,
// drawn as the left half block.
// Any other number gives an empty vector.
std::vector<uint8_t> KitFont(int number);

// Codes of font 3's frame pieces: solid top and right edges, dithered (shaded) left and
// bottom edges. Frame style 11 is defined from them in FrameDefine's order.
namespace frame_pieces {
inline constexpr uint8_t kTopLeft = 234;
inline constexpr uint8_t kBottomEdge = 235;
inline constexpr uint8_t kBottomLeft = 236;
inline constexpr uint8_t kLeftEdge = 237;
inline constexpr uint8_t kBottomRight = 238;
inline constexpr uint8_t kTopRight = 239;
inline constexpr uint8_t kTopEdge = 240;
inline constexpr uint8_t kRightEdge = 241;
inline constexpr uint8_t kTitleRight = 242;
inline constexpr uint8_t kTitleLeft = 243;
}  // namespace frame_pieces

}  // namespace kit
