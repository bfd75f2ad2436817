// Draws each of the kit's three fonts, every printable character of code page 437, to a
// PNG: the characters in rows of 32 side by side (so touching neighbours show), and a
// line of sample text below.
//
//   kit_font_sheet OUTPUT_DIRECTORY    writes kit_font_1.png .. kit_font_3.png there

#include <cstdio>
#include <string>

#include "common/kit/graphics/graphics_kit.h"
#include "common/kit/graphics/kit_fonts.h"
#include "pc/graphics_screen.h"
#include "pc/headless/headless_graphics.h"
#include "pc/headless/headless_machine.h"
#include "pc/headless/png_writer.h"

namespace {

constexpr int kPerRow = 32;
constexpr int kBlueOnCyan = 49;
constexpr int kWhiteOnBlue = 31;

bool WriteSheet(int number, const std::string& path) {
  pc::headless::HeadlessMachine hm;
  pc::headless::HeadlessGraphics graphics(hm.machine());
  kit::GraphicsKit kit(hm.machine());
  int mode = 4;
  kit.KitInit(mode);
  kit.FontRegister(number, kit::KitFont(number));
  graphics.screen.Enter();
  graphics.screen.FilledBox(0, 0, 639, 349, 3);
  kit.WinOpenBasic(1, 1, 80, 25, 8, 1);
  kit.FontSelect(number);
  kit.WinPrint(1, 2, 1, kBlueOnCyan, "Font " + std::to_string(number));
  // Codes 32..255 but 127 (a control code on the screen's text side): 7 rows of 32.
  int row = 3;
  std::string line;
  for (int code = 32; code < 256; ++code) {
    line += static_cast<char>(code);
    if (static_cast<int>(line.size()) == kPerRow || code == 255) {
      kit.WinPrint(1, 2, row, kWhiteOnBlue, line);
      kit.WinPrint(1, 2 + kPerRow + 2, row, kBlueOnCyan, line);
      line.clear();
      row += 2;
    }
  }
  kit.WinPrint(1, 2, row + 1, kBlueOnCyan, "LIVETRACE 1.0  live sound input  1993");
  kit.WinPrint(1, 2, row + 3, kWhiteOnBlue, " VOCVIEW  Bytes Graphed: jumpy quiz ");
  return pc::headless::WritePng(graphics.screen, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: kit_font_sheet OUTPUT_DIRECTORY\n");
    return 2;
  }
  for (int number = 1; number <= 3; ++number) {
    const std::string path = std::string(argv[1]) + "/kit_font_" + std::to_string(number) + ".png";
    if (!WriteSheet(number, path)) {
      std::fprintf(stderr, "Cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
