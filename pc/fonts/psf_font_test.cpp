/*
 * Builds small PSF fonts byte by byte and checks what ParsePsf and PsfFont::Find make of them.
 * Both accepted fonts share the same glyph rows, whose values reveal the glyph's index, so a
 * lookup shows at once which glyph it reached. The last test feeds inputs that each fail a
 * different check of the parser.
 */
#include "pc/fonts/psf_font.h"

#include <gtest/gtest.h>

#include <vector>

namespace pc::fonts {
namespace {

void Le16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(v & 0xFF);
  out.push_back(v >> 8);
}
void Le32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
}

// 256 glyphs of 2 rows; glyph g's rows are g and 255 - g.
std::vector<uint8_t> Glyphs() {
  // The second row complements the first, so a wrong offset or a swapped row shows up in the
  // values.
  std::vector<uint8_t> out;
  for (int g = 0; g < 256; ++g) {
    out.push_back(static_cast<uint8_t>(g));
    out.push_back(static_cast<uint8_t>(255 - g));
  }
  return out;
}

TEST(PsfFontTest, ReadsAVersion1FontThroughItsUnicodeTable) {
  std::vector<uint8_t> bytes = {0x36, 0x04, 0x02, 2};  // 256 glyphs, table, 2 rows
  const auto glyphs = Glyphs();
  bytes.insert(bytes.end(), glyphs.begin(), glyphs.end());
  // Each glyph gets its separator, with or without entries, as the parser counts glyphs by them.
  for (int g = 0; g < 256; ++g) {
    if (g == 5) {
      Le16(bytes, 0x263A);
      Le16(bytes, 0x00C4);  // listed again at glyph 6: the first listing wins
    }
    if (g == 6) {
      Le16(bytes, 0x00C4);
      Le16(bytes, 0xFFFE);  // a sequence: not a code point of its own
      Le16(bytes, 0x2500);
      Le16(bytes, 0x0301);
    }
    Le16(bytes, 0xFFFF);
  }
  std::string error;
  const auto font = ParsePsf(bytes, error);
  ASSERT_TRUE(font) << error;
  EXPECT_EQ(font->height, 2);
  EXPECT_EQ(font->glyph_count, 256);
  const auto smiley = font->Find(0x263A);
  ASSERT_TRUE(smiley);
  EXPECT_EQ((std::vector<uint8_t>(smiley->begin(), smiley->end())), (std::vector<uint8_t>{5, 250}));
  EXPECT_EQ((*font->Find(0x00C4))[0], 5);
  // Both code points stand only behind the sequence mark of glyph 6, so neither may find a glyph.
  EXPECT_FALSE(font->Find(0x2500));
  EXPECT_FALSE(font->Find(0x0301));
}

TEST(PsfFontTest, ReadsAVersion2FontWithUtf8Entries) {
  // The magic and seven 32-bit fields make 4 + 7 * 4 = 32 bytes, the header size given below.
  std::vector<uint8_t> bytes = {0x72, 0xB5, 0x4A, 0x86};
  Le32(bytes, 0);    // version
  Le32(bytes, 32);   // header size
  Le32(bytes, 1);    // flags: Unicode table
  Le32(bytes, 256);  // glyphs
  Le32(bytes, 2);    // bytes per glyph
  Le32(bytes, 2);    // height
  Le32(bytes, 8);    // width
  const auto glyphs = Glyphs();
  bytes.insert(bytes.end(), glyphs.begin(), glyphs.end());
  for (int g = 0; g < 256; ++g) {
    if (g == 65) bytes.push_back('A');
    if (g == 219) bytes.insert(bytes.end(), {0xE2, 0x96, 0x88});  // U+2588
    bytes.push_back(0xFF);
  }
  std::string error;
  const auto font = ParsePsf(bytes, error);
  ASSERT_TRUE(font) << error;
  EXPECT_EQ((*font->Find('A'))[0], 65);
  EXPECT_EQ((*font->Find(0x2588))[1], 255 - 219);
  // Glyph 66 has rows but no table entry: the table decides, not the position.
  EXPECT_FALSE(font->Find('B'));
}

TEST(PsfFontTest, RefusesWhatItCannotUse) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* error;
  };
  std::vector<uint8_t> no_table = {0x36, 0x04, 0x00, 2};
  const auto glyphs = Glyphs();
  no_table.insert(no_table.end(), glyphs.begin(), glyphs.end());
  // The second font announces 256 * 14 = 3584 glyph bytes and brings three. The third is complete
  // except for the table flag.
  const Case cases[] = {
      {{'B', 'M', 0, 0, 0}, "not a PSF font"},
      {{0x36, 0x04, 0x02, 14, 1, 2, 3}, "truncated glyphs"},
      {no_table, "no Unicode table"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParsePsf(c.bytes, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace pc::fonts
