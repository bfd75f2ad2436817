/*
 * Turns the bytes of a PSF console font into a PsfFont and finds glyphs in it by code point.
 * ParsePsf takes the glyph count, the height and the place of the glyphs from either header
 * version, checks that the glyphs fit in the input, and copies them. What follows them is the
 * Unicode table, which the reader for that version walks to fill glyph_of. Find then needs only
 * that map and the glyph height.
 */
#include "pc/fonts/psf_font.h"

#include <algorithm>

namespace pc::fonts {
namespace {

constexpr uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr uint8_t kPsf1Has512 = 0x01;
constexpr uint8_t kPsf1HasTable = 0x02;
constexpr uint16_t kPsf1Separator = 0xFFFF;  // ends one glyph's entries
constexpr uint16_t kPsf1Sequence = 0xFFFE;   // combining sequences follow until the end

constexpr uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint32_t kPsf2HasTable = 0x01;
constexpr uint8_t kPsf2Separator = 0xFF;
constexpr uint8_t kPsf2Sequence = 0xFE;

// The caller makes sure that four bytes are there. The top byte is widened before its shift, as a
// value of 80h or more would reach the sign bit of an int.
uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void Note(PsfFont& font, char32_t code_point, int glyph) {
  font.glyph_of.emplace(code_point, glyph);  // the first glyph listed for it wins
}

// PSF1 table: per glyph, 16-bit code points up to the separator.
void ReadPsf1Table(std::span<const uint8_t> table, PsfFont& font) {
  // Glyphs are counted by their separators alone, so a glyph without entries still needs one. The
  // count also bounds the loop, which keeps every index in glyph_of within the font.
  int glyph = 0;
  bool in_sequence = false;
  for (size_t at = 0; at + 1 < table.size() && glyph < font.glyph_count; at += 2) {
    const auto value = static_cast<uint16_t>(table[at] | table[at + 1] << 8);
    if (value == kPsf1Separator) {
      ++glyph;
      in_sequence = false;
    } else if (value == kPsf1Sequence) {
      in_sequence = true;
    } else if (!in_sequence) {
      Note(font, value, glyph);
    }
  }
}

// PSF2 table: per glyph, UTF-8 code points up to the separator byte.
void ReadPsf2Table(std::span<const uint8_t> table, PsfFont& font) {
  int glyph = 0;
  bool in_sequence = false;
  size_t at = 0;
  // FFh and FEh never occur in UTF-8, so both marks can be told from a character by its first
  // byte.
  while (at < table.size() && glyph < font.glyph_count) {
    const uint8_t lead = table[at];
    if (lead == kPsf2Separator) {
      ++glyph;
      in_sequence = false;
      ++at;
      continue;
    }
    if (lead == kPsf2Sequence) {
      in_sequence = true;
      ++at;
      continue;
    }
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (at + length > table.size()) break;
    // The mask keeps the payload bits of the first byte, and each later byte adds six: E2 96 88
    // gives 2, then 96h, then 2588h.
    char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) code_point = code_point << 6 | (table[at + i] & 0x3F);
    if (!in_sequence) Note(font, code_point, glyph);
    at += length;
  }
}

}  // namespace

std::optional<std::span<const uint8_t>> PsfFont::Find(char32_t code_point) const {
  const auto it = glyph_of.find(code_point);
  if (it == glyph_of.end()) return std::nullopt;
  // The span points into `glyphs`, so it is valid only while the font lives unchanged. Glyph 65 of
  // a 14-row font starts at byte 910.
  return std::span<const uint8_t>(glyphs).subspan(static_cast<size_t>(it->second) * height, height);
}

std::optional<PsfFont> ParsePsf(std::span<const uint8_t> bytes, std::string& error) {
  PsfFont font;
  size_t glyphs_at = 0;
  bool has_table = false;
  if (bytes.size() >= 4 && bytes[0] == kPsf1Magic[0] && bytes[1] == kPsf1Magic[1]) {
    const uint8_t mode = bytes[2];
    font.height = bytes[3];
    font.glyph_count = (mode & kPsf1Has512) ? 512 : 256;
    has_table = (mode & kPsf1HasTable) != 0;
    glyphs_at = 4;
  } else if (bytes.size() >= 32 && std::equal(kPsf2Magic, kPsf2Magic + 4, bytes.begin())) {
    const uint32_t header_size = Le32(bytes, 8);
    const uint32_t flags = Le32(bytes, 12);
    const uint32_t bytes_per_glyph = Le32(bytes, 20);
    font.glyph_count = static_cast<int>(Le32(bytes, 16));
    font.height = static_cast<int>(Le32(bytes, 24));
    const uint32_t width = Le32(bytes, 28);
    // One byte per row is assumed from here on, so a glyph must have as many bytes as rows.
    if (width != 8 || bytes_per_glyph != static_cast<uint32_t>(font.height)) {
      error = "glyphs are not 8 pixels wide";
      return std::nullopt;
    }
    has_table = (flags & kPsf2HasTable) != 0;
    glyphs_at = header_size;
  } else {
    error = "not a PSF font";
    return std::nullopt;
  }
  const size_t glyph_bytes = static_cast<size_t>(font.glyph_count) * font.height;
  if (font.height <= 0 || glyphs_at + glyph_bytes > bytes.size()) {
    error = "truncated glyphs";
    return std::nullopt;
  }
  if (!has_table) {
    error = "no Unicode table";
    return std::nullopt;
  }
  font.glyphs.assign(bytes.begin() + glyphs_at, bytes.begin() + glyphs_at + glyph_bytes);
  const auto table = bytes.subspan(glyphs_at + glyph_bytes);
  // The header was matched above and the two magics differ in their first byte, so one byte tells
  // the version.
  if (bytes[0] == kPsf1Magic[0]) {
    ReadPsf1Table(table, font);
  } else {
    ReadPsf2Table(table, font);
  }
  return font;
}

}  // namespace pc::fonts
