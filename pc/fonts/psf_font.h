#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pc::fonts {

// A Linux console font (PSF version 1 or 2) of 8-pixel-wide glyphs with its Unicode
// table, which tells the glyph that draws each code point.
struct PsfFont {
  int height = 0;
  int glyph_count = 0;
  std::vector<uint8_t> glyphs;       // glyph_count * height bytes, bit 7 leftmost
  std::map<char32_t, int> glyph_of;  // code point -> glyph index (the first one listed)

  // The rows of the glyph drawing `code_point`, if the font has one.
  std::optional<std::span<const uint8_t>> Find(char32_t code_point) const;
};

// Reads a font from the bytes of a PSF file (uncompressed). Empty, with `error` set,
// when the bytes are not a PSF font of 8-pixel-wide glyphs with a Unicode table.
std::optional<PsfFont> ParsePsf(std::span<const uint8_t> bytes, std::string& error);

}  // namespace pc::fonts
