/*
 * Checks Cp437ToUnicode in two ways: against a hand-written table of the shapes the screens rely
 * on, and against the C library's own table for the codes from 0x20 up. The table alone covers the
 * codes where the two differ on purpose, the control range and 0x7F.
 */
#include "pc/terminal/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace pc::terminal {
namespace {

TEST(Cp437Test, FramesShadowsAndBlocksShowAsTheirUnicodeShapes) {
  struct Case {
    uint8_t ch;
    char32_t shown;
  };
  const Case cases[] = {
      // Single frame.
      {0xDA, U'┌'},
      {0xC4, U'─'},
      {0xBF, U'┐'},
      {0xB3, U'│'},
      {0xC0, U'└'},
      {0xD9, U'┘'},
      // Double frame.
      {0xC9, U'╔'},
      {0xCD, U'═'},
      {0xBB, U'╗'},
      {0xBA, U'║'},
      {0xC8, U'╚'},
      {0xBC, U'╝'},
      // Shades and blocks.
      {0xB0, U'░'},
      {0xB1, U'▒'},
      {0xB2, U'▓'},
      {0xDB, U'█'},
      {0xDC, U'▄'},
      {0xDF, U'▀'},
      {0xDD, U'▌'},
      {0xDE, U'▐'},
      {0xFE, U'■'},
      // Blanks, letters, and the symbols of the control range.
      {0x00, U' '},
      {0x20, U' '},
      {'A', U'A'},
      {'~', U'~'},
      {0x01, U'☺'},
      {0x10, U'►'},
      {0x1E, U'▲'},
      {0x7F, U'⌂'},
  };
  // int{} makes a failure print the code as a number and not as a raw character.
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUnicode(c.ch), c.shown) << int{c.ch};
}

// The C library knows code page 437 as IBM437 (its control range as controls).
TEST(Cp437Test, PrintableRangeAgreesWithTheCLibrary) {
  // Naming the byte order keeps a byte order mark out of the output, so one character fills
  // exactly the four bytes of `out`.
  iconv_t converter = iconv_open("UTF-32LE", "IBM437");
  if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no IBM437 in iconv";
  for (int ch = 0x20; ch <= 0xFF; ++ch) {
    // The C library gives the DEL control here, the PC its house shape.
    if (ch == 0x7F) continue;
    char in = static_cast<char>(ch);
    char32_t out = 0;
    // iconv moves these pointers and counts on as it converts, so they are set afresh for each
    // character.
    char* in_at = &in;
    char* out_at = reinterpret_cast<char*>(&out);
    size_t in_left = 1;
    size_t out_left = sizeof out;
    ASSERT_NE(iconv(converter, &in_at, &in_left, &out_at, &out_left), static_cast<size_t>(-1));
    EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(ch)), out) << std::hex << ch;
  }
  iconv_close(converter);
}

}  // namespace
}  // namespace pc::terminal
