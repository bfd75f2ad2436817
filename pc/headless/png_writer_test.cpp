/*
 * Checks the PNG writer by a round trip: a screen with altered palette entries is written to a
 * temporary file, decoded again with libpng and compared by size and by two corner pixels. A
 * second test covers a path that cannot be opened.
 */
#include "pc/headless/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "pc/headless/fake_clock.h"

namespace pc::headless {
namespace {

struct Image {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  std::vector<std::vector<png_byte>> rows;  // RGB
};

// A file that cannot be opened, or on which libpng reports an error, gives an Image of width and
// height 0, which the caller's size checks catch.
Image ReadPng(const std::string& path) {
  Image image;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return image;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return Image{};
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  image.width = png_get_image_width(png, info);
  image.height = png_get_image_height(png, info);
  EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_RGB);
  // At 8-bit RGB a row of 640 pixels takes 640 * 3 = 1920 bytes.
  image.rows.assign(image.height, std::vector<png_byte>(png_get_rowbytes(png, info)));
  for (auto& row : image.rows) png_read_row(png, row.data(), nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return image;
}

TEST(PngWriterTest, WritesTheScreenWithItsPaletteApplied) {
  FakeClock clock;
  SilentSpeaker speaker;
  GraphicsScreen screen(clock, speaker);
  screen.Enter();
  screen.ScreenColours(15, 3);  // attribute 0 shown as cyan
  screen.Point(639, 349, 4);
  // Changed after the point is drawn: pixels hold attributes, not colours, so the file must show
  // the palette as it stands when written.
  screen.SetPaletteRegister(4, 62);  // attribute 4 now shown as yellow
  const std::string path =
      (std::filesystem::path(::testing::TempDir()) / "png_writer_test.png").string();
  ASSERT_TRUE(WritePng(screen, path));
  const Image image = ReadPng(path);
  ASSERT_EQ(image.width, 640u);
  ASSERT_EQ(image.height, 350u);
  const auto pixel = [&](int x, int y) {
    const auto& row = image.rows[y];
    return Rgb{row[x * 3], row[x * 3 + 1], row[x * 3 + 2]};
  };
  EXPECT_EQ(pixel(0, 0), (Rgb{0, 0xAA, 0xAA}));
  EXPECT_EQ(pixel(639, 349), (Rgb{0xFF, 0xFF, 0x55}));
  std::filesystem::remove(path);
}

TEST(PngWriterTest, AFileThatCannotBeWrittenIsReported) {
  FakeClock clock;
  SilentSpeaker speaker;
  GraphicsScreen screen(clock, speaker);
  // fopen creates no directories, so it gives null here and WritePng returns before any libpng
  // call.
  EXPECT_FALSE(WritePng(screen, "/nonexistent-directory/screen.png"));
}

}  // namespace
}  // namespace pc::headless
