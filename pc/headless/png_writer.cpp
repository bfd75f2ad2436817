/*
 * Turns the screen's attribute pixels into RGB through its palette and streams them to a file with
 * libpng, a row at a time.
 */
#include "pc/headless/png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace pc::headless {

bool WritePng(const GraphicsScreen& screen, const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 at first; an error in a later libpng call jumps back here with a nonzero value,
  // so the struct is freed and false returned.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  constexpr int kWidth = GraphicsScreen::kWidth;
  constexpr int kHeight = GraphicsScreen::kHeight;
  png_init_io(png, file.get());
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(kWidth * 3);
  const auto pixels = screen.pixels();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Pixels lie row after row: (639, 349) is index 349 * 640 + 639 = 223999.
      const Rgb rgb = screen.AttributeRgb(pixels[static_cast<size_t>(y) * kWidth + x]);
      row[x * 3] = rgb.r;
      row[x * 3 + 1] = rgb.g;
      row[x * 3 + 2] = rgb.b;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may fail to reach the file only now, and the deleter's fclose result is
  // dropped, so this flush has to report it.
  return std::fflush(file.get()) == 0;
}

}  // namespace pc::headless
