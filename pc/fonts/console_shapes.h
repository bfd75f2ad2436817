#pragma once

#include <cstdint>
#include <span>

namespace pc::fonts {

// The character shapes as the packaged VGA console fonts draw them (generated at build
// time by vga_font_tool), before this project's own glyphs go over them (vga_fonts.h).
std::span<const uint8_t> ConsoleShapes8x8();   // 256 x 8 bytes
std::span<const uint8_t> ConsoleShapes8x14();  // 256 x 14 bytes

}  // namespace pc::fonts
