#include "common/text/shown_name.h"

#include <gtest/gtest.h>

#include <string>

namespace text {
namespace {

TEST(ShownNameTest, ControlCharactersAreEscapedAsLsDoes) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"SONG.VOC", "SONG.VOC"},
      {"My Song.voc", "My Song.voc"},
      {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {"\a\b\f\v", "\\a\\b\\f\\v"},
      {"\x1b[31mred", "\\033[31mred"},
      {std::string("nul\0.voc", 8), "nul\\000.voc"},
      {"del\x7f", "del\\177"},
      {"back\\slash", "back\\\\slash"},
      {"caf\xc3\xa9.voc", "caf\xc3\xa9.voc"},  // a letter's bytes above 127 stay
      // The C1 controls, as a byte of their own or in UTF-8; a letter whose second byte
      // lies in 80h to 9Fh is no control.
      {"csi\x9b"
       "31m",
       "csi\\23331m"},
      {"csi\xc2\x9b"
       "31m",
       "csi\\302\\23331m"},
      {"\xc2\x80\xc2\x9f\xc2\xa0", "\\302\\200\\302\\237\xc2\xa0"},
      {"\xc5\x9b.voc", "\xc5\x9b.voc"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapedName(c.name), c.shown) << c.shown;
}

// A value that a message repeats is escaped, and shows at most its first 20 characters.
TEST(ShownNameTest, LongValuesAreCutAfterTwentyCharacters) {
  EXPECT_EQ(ShownValue("50"), "50");
  EXPECT_EQ(ShownValue(std::string(23, '9')), std::string(23, '9'));
  EXPECT_EQ(ShownValue(std::string(100000, '9')), std::string(20, '9') + "...");
  EXPECT_EQ(ShownValue(std::string(19, 'a') + "\x1b[2J" + std::string(10, 'b')),
            std::string(19, 'a') + "\\033...");
  EXPECT_EQ(ShownValue(std::string(30, 'e') + "\xc3\xa9"), std::string(20, 'e') + "...");
}

TEST(ShownNameTest, LongNamesAreShortenedFromTheLeft) {
  const std::string path = "/home/me/MUSIC/COLLECTION/TAKE1.VOC";  // 35 characters
  struct Case {
    std::string shown;
    size_t width;
    std::string shortened;
  };
  const Case cases[] = {
      {path, 35, path},
      {path, 80, path},
      {path, 29, "...MUSIC/COLLECTION/TAKE1.VOC"},  // the cut falls on a boundary
      {path, 30, ".../MUSIC/COLLECTION/TAKE1.VOC"},
      {path, 31, "...MUSIC/COLLECTION/TAKE1.VOC"},  // "me/" dropped for the boundary
      {path, 25, "...COLLECTION/TAKE1.VOC"},
      {path, 15, "...TAKE1.VOC"},
      {path, 11, "...AKE1.VOC"},  // the last component alone is too long
      {"/music/a very long name of one take.voc", 20, "...e of one take.voc"},
      {"/music/a very long name of one take.voc", 4, "...c"},
      {path, 3, "VOC"},
      {path, 0, ""},
      {"/a/long/folder/name/", 12, "...name/"},
      {"/a/long/folder/verylongname/", 12, "...longname/"},  // only slashes after the last one
      {"/tmp/odd\\033name.voc", 14, "...name.voc"},          // never half an escape
      {"/tmp/odd\\033name.voc", 15, "...\\033name.voc"},
      {"ab\\033", 4, "..."},  // a last escape that does not fit leaves the dots
      {"/tmp/odd\\\\name.voc", 12, "...name.voc"},
      {"/tmp/odd\\\\name.voc", 13, "...\\\\name.voc"},
  };
  for (const Case& c : cases) {
    const std::string shortened = ShortenedName(c.shown, c.width);
    EXPECT_EQ(shortened, c.shortened) << c.shown << " in " << c.width;
    EXPECT_LE(shortened.size(), c.width) << c.shown << " in " << c.width;
  }
}

TEST(FieldGlyphsTest, UtfEightLettersShowAsTheirCodePageGlyphOrAQuestionMark) {
  const struct {
    const char* name;
    const char* glyphs;
  } cases[] = {
      {"PLAIN.VOC", "PLAIN.VOC"},
      {"\xC3\x9CN\xC3\xAF.VOC", "\x9AN\x8B.VOC"},  // Ü and ï
      {"\xC3\xB8", "?"},                           // ø: no glyph in the code page
      {"\xC2\xBD\xE2\x94\x82", "\xAB\xB3"},        // ½ and a box line
      {"\xE2\x82\xAC.VOC", "?.VOC"},               // €: three bytes, one cell
      {"\xF0\x9F\x8E\xB5", "?"},                   // four bytes, one cell
      {"A\xFF"
       "B",
       "A?B"},             // no UTF-8
      {"A\xC3", "A?"},     // a sequence cut short
      {"\xC0\xAF", "??"},  // an overlong "/" is no letter
  };
  for (const auto& c : cases) EXPECT_EQ(FieldGlyphs(c.name), c.glyphs) << c.name;
  EXPECT_EQ(NameFromGlyphs("\x9AN\x8B\x82.VOC"), "\xC3\x9CN\xC3\xAF\xC3\xA9.VOC");
  EXPECT_EQ(NameFromGlyphs("A?B"), "A?B");
}

}  // namespace
}  // namespace text
