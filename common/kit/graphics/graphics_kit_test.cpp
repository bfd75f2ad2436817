#include "common/kit/graphics/graphics_kit.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/kit/graphics/kit_fonts.h"
#include "pc/fonts/vga_fonts.h"
#include "pc/headless/fake_clock.h"
#include "pc/headless/headless_graphics.h"
#include "pc/headless/recording_console.h"
#include "pc/headless/scripted_keyboard.h"

namespace kit {
namespace {

// The viewers' form: two buttons on row 20 and the slider on row 18 of window 1.
constexpr int kPause = 1;
constexpr int kNonStop = 2;
constexpr int kSlider = 3;
constexpr int kSliderLength = 76;

class GraphicsKitTest : public ::testing::Test {
 protected:
  GraphicsKitTest() {
    int mode = 4;
    kit.KitInit(mode);
    for (int number = 1; number <= 3; ++number) kit.FontRegister(number, KitFont(number));
    kit.FrameDefine(11, {234, 239, 240, 236, 238, 235, 237, 241, 243, 242});
    graphics.screen.Enter();
    kit.WinOpenBasic(1, 1, 80, 25, 8, 1);
    kit.WinSetAttr(1, 49);
  }

  void DrawControls(int position, int focus = kPause) {
    kit.FormBegin(1, 3, focus);
    kit.FormButton(kPause, 54, 20, 11, 31, 0, " Pause ", 79);
    kit.FormButton(kNonStop, 66, 20, 11, 23, 0, "NonStop", 31);
    kit.FormSlider(kSlider, 0, 18, kSliderLength, position, 31, "", 79);
  }

  FormResult Edit() {
    FormResult r;
    kit.FormEdit(r.control, r.activated, r.value);
    return r;
  }

  // The middle pixel of screen cell (column, row).
  static int X(int column) { return column * 8 + 4; }
  static int Y(int row) { return row * 14 + 7; }

  // Whether cell (column, row) shows `glyph` with set pixels in fg and the rest in bg.
  bool CellShows(int column, int row, std::span<const uint8_t> glyph, int fg, int bg) const {
    for (int y = 0; y < 14; ++y) {
      for (int bit = 0; bit < 8; ++bit) {
        const int expected = (glyph[y] & (0x80 >> bit)) ? fg : bg;
        if (graphics.screen.Pixel(column * 8 + bit, row * 14 + y) != expected) return false;
      }
    }
    return true;
  }
  std::span<const uint8_t> FontGlyph(int font, uint8_t code) {
    fonts_[font] = KitFont(font);
    return std::span<const uint8_t>(fonts_[font]).subspan(code * 14, 14);
  }
  // Column of the slider's thumb on row 18, or -1 when no single thumb shows.
  int ThumbCell() const {
    int found = -1;
    for (int column = 0; column < kSliderLength; ++column) {
      if (graphics.screen.Pixel(X(column), 18 * 14 + 2) == 4) {  // red: thumb attribute 79
        if (found >= 0) return -1;
        found = column;
      }
    }
    return found;
  }

 public:  // the machine's parts, which the tests reach as they are
  pc::headless::FakeClock clock;
  pc::Ports ports;
  pc::headless::ScriptedKeyboard keyboard;
  pc::TextScreen text;
  pc::headless::RecordingConsole console;
  pc::Machine machine{clock, ports, keyboard, text, console};
  pc::headless::HeadlessGraphics graphics{machine};
  GraphicsKit kit{machine};

 protected:
  std::vector<uint8_t> fonts_[4];
};

TEST_F(GraphicsKitTest, VideoInfoReportsWhetherThereIsADisplay) {
  int type = -1, mode = 0, columns = 0, rows = 0, colours = 0;
  kit.VideoInfo(type, mode, columns, rows, colours);
  EXPECT_EQ(type, kDisplayVga);
  EXPECT_EQ(mode, 0x10);
  EXPECT_EQ(columns, 80);
  EXPECT_EQ(rows, 25);
  EXPECT_EQ(colours, 16);
  graphics.screen.set_display_type(pc::GraphicsScreen::kNoDisplay);
  kit.VideoInfo(type, mode, columns, rows, colours);
  EXPECT_EQ(type, kDisplayNone);
  graphics.screen.set_display_type(kDisplayHercules);
  kit.VideoInfo(type, mode, columns, rows, colours);
  EXPECT_EQ(type, 128);
}

TEST_F(GraphicsKitTest, PaletteSetOnlyOnEgaAndVgaDisplays) {
  struct Case {
    int display_type;
    bool accepted;
  };
  const Case cases[] = {{0, false}, {1, false}, {2, false}, {3, true},
                        {4, true},  {5, true},  {6, false}, {128, false}};
  for (const Case& c : cases) {
    graphics.screen.Enter();
    graphics.screen.set_display_type(c.display_type);
    kit.PaletteSet(3, 200);
    EXPECT_EQ(graphics.screen.palette()[3], c.accepted ? 200 % 64 : 3) << c.display_type;
  }
}

TEST_F(GraphicsKitTest, WinWriteDrawsInTheWindowAttributeAndSelectedFont) {
  kit.FontSelect(1);
  kit.WinLocate(1, 2, 19);
  kit.WinWrite(1, "VO");
  kit.WinWrite(1, "C");                                    // continues after the first text
  EXPECT_TRUE(CellShows(2, 19, FontGlyph(1, 'V'), 1, 3));  // 49: blue on cyan
  EXPECT_TRUE(CellShows(3, 19, FontGlyph(1, 'O'), 1, 3));
  EXPECT_TRUE(CellShows(4, 19, FontGlyph(1, 'C'), 1, 3));
  // WinPrint places its own attribute and leaves the window cursor.
  kit.FontSelect(3);
  kit.WinPrint(1, 31, 20, 63, "X");
  kit.WinPrint(1, 40, 20, 0, "Y");  // attribute 0: the window's
  kit.WinWrite(1, "D");
  EXPECT_TRUE(CellShows(31, 20, FontGlyph(3, 'X'), 15, 3));
  EXPECT_TRUE(CellShows(40, 20, FontGlyph(3, 'Y'), 1, 3));
  EXPECT_TRUE(CellShows(5, 19, FontGlyph(3, 'D'), 1, 3));
  // A font number never registered draws in the screen's own shapes.
  kit.FontSelect(9);
  kit.WinPrint(1, 0, 0, 0x1F, "A");
  EXPECT_TRUE(CellShows(0, 0, pc::fonts::Glyph8x14('A'), 15, 1));
}

TEST_F(GraphicsKitTest, BoxDrawPutsTheStyleElevenPiecesAroundTheRectangle) {
  kit.FontSelect(3);
  kit.BoxDraw(48, 21, 76, 23, 11, 31, "");
  using namespace frame_pieces;
  struct Case {
    int column, row;
    uint8_t code;
  };
  const Case cases[] = {{47, 20, kTopLeft},    {75, 20, kTopRight},    {60, 20, kTopEdge},
                        {47, 22, kBottomLeft}, {75, 22, kBottomRight}, {60, 22, kBottomEdge},
                        {47, 21, kLeftEdge},   {75, 21, kRightEdge},   {48, 21, ' '}};
  for (const Case& c : cases) {
    EXPECT_TRUE(CellShows(c.column, c.row, FontGlyph(3, c.code), 15, 1))
        << c.column << "," << c.row;
  }
  EXPECT_EQ(graphics.screen.Pixel(X(46), Y(21)), 0);  // outside the box: untouched
  EXPECT_EQ(graphics.screen.Pixel(X(76), Y(21)), 0);
  // A title sits between its ends in the top edge.
  kit.BoxDraw(1, 1, 10, 3, 11, 31, "AB");
  EXPECT_TRUE(CellShows(3, 0, FontGlyph(3, kTitleLeft), 15, 1));
  EXPECT_TRUE(CellShows(4, 0, FontGlyph(3, 'A'), 15, 1));
  EXPECT_TRUE(CellShows(5, 0, FontGlyph(3, 'B'), 15, 1));
  EXPECT_TRUE(CellShows(6, 0, FontGlyph(3, kTitleRight), 15, 1));
}

TEST_F(GraphicsKitTest, FormEditReturnsAtOnceWhenNothingHappened) {
  DrawControls(1);
  EXPECT_EQ(Edit(), (FormResult{kPause, 0, 0}));
  kit.FormFocus(kSlider);
  EXPECT_EQ(Edit(), (FormResult{kSlider, 0, 1}));
  // A click outside every control, and a right click on a button, do nothing.
  graphics.mouse.ScriptClick(X(40), Y(20));
  graphics.mouse.ScriptMove(X(56), Y(20));
  graphics.mouse.ScriptPress(pc::mouse_buttons::kRight);
  graphics.mouse.ScriptRelease(pc::mouse_buttons::kRight);
  EXPECT_EQ(Edit().activated, 0);
}

TEST_F(GraphicsKitTest, AClickOnAButtonActivatesIt) {
  DrawControls(1);
  graphics.mouse.ScriptClick(X(70), Y(20));  // NonStop
  EXPECT_EQ(Edit(), (FormResult{kNonStop, 1, 0}));
  EXPECT_EQ(Edit().activated, 0);  // once
  // Pressed on a button but released elsewhere: no click.
  graphics.mouse.ScriptMove(X(55), Y(20));
  graphics.mouse.ScriptPress();
  graphics.mouse.ScriptMove(X(40), Y(20));
  graphics.mouse.ScriptRelease();
  EXPECT_EQ(Edit().activated, 0);
  // A click between two FormEdit calls, press and release both pending, still counts.
  graphics.mouse.ScriptClick(X(64), Y(20) + 6);
  EXPECT_EQ(Edit(), (FormResult{kPause, 1, 0}));
}

TEST_F(GraphicsKitTest, ButtonsShowTheirLook) {
  DrawControls(1);
  // Active: body blue (31), caption cells red (79); inactive: caption cells blue (31).
  EXPECT_EQ(graphics.screen.Pixel(54 * 8 + 3, Y(20)), 1);
  EXPECT_EQ(graphics.screen.Pixel(X(56), 20 * 14 + 2), 4);
  EXPECT_EQ(graphics.screen.Pixel(X(68), 20 * 14 + 2), 1);
  // " Pause " centred, inside the raised edge along the top and bottom pixel rows.
  const auto a = pc::fonts::Glyph8x14('a');
  for (int y = 1; y < 13; ++y) {
    for (int bit = 0; bit < 8; ++bit) {
      EXPECT_EQ(graphics.screen.Pixel(58 * 8 + bit, 20 * 14 + y), (a[y] & (0x80 >> bit)) ? 15 : 4);
    }
  }
  EXPECT_EQ(graphics.screen.Pixel(60 * 8, 20 * 14), 15);      // light top edge
  EXPECT_EQ(graphics.screen.Pixel(60 * 8, 20 * 14 + 13), 8);  // shadow bottom edge
}

TEST_F(GraphicsKitTest, AClickOnTheSliderTrackChoosesThePositionUnderThePointer) {
  DrawControls(1);
  EXPECT_EQ(ThumbCell(), 0);
  graphics.mouse.ScriptClick(X(39), Y(18));
  EXPECT_EQ(Edit(), (FormResult{kSlider, 1, 40}));
  EXPECT_EQ(ThumbCell(), 39);
  graphics.mouse.ScriptClick(X(75), Y(18));
  EXPECT_EQ(Edit(), (FormResult{kSlider, 1, 76}));
}

TEST_F(GraphicsKitTest, TheThumbCanBeDragged) {
  DrawControls(10);
  graphics.mouse.ScriptMove(X(9), Y(18));  // on the thumb at position 10
  graphics.mouse.ScriptPress();
  EXPECT_EQ(Edit().activated, 0);
  graphics.mouse.ScriptMove(X(30), Y(18) - 9);  // the row does not matter while dragging
  EXPECT_EQ(Edit().activated, 0);
  EXPECT_EQ(ThumbCell(), 30);  // the thumb follows
  graphics.mouse.ScriptMove(X(50), Y(20));
  graphics.mouse.ScriptRelease();
  EXPECT_EQ(Edit(), (FormResult{kSlider, 1, 51}));
  EXPECT_EQ(ThumbCell(), 50);
  // A drag past the end stops at the last position.
  graphics.mouse.ScriptMove(X(50), Y(18));
  graphics.mouse.ScriptPress();
  graphics.mouse.ScriptMove(639, Y(18));
  graphics.mouse.ScriptRelease();
  EXPECT_EQ(Edit(), (FormResult{kSlider, 1, kSliderLength}));
}

TEST_F(GraphicsKitTest, ASliderPositionAboveTheLengthIsRefused) {
  DrawControls(20);
  const std::vector<uint8_t> before(graphics.screen.pixels().begin(),
                                    graphics.screen.pixels().end());
  kit.FormSlider(kSlider, 0, 18, kSliderLength, 77, 31, "", 79);
  EXPECT_EQ(std::vector<uint8_t>(graphics.screen.pixels().begin(), graphics.screen.pixels().end()),
            before);
  // It keeps working as last drawn.
  kit.FormFocus(kSlider);
  EXPECT_EQ(Edit(), (FormResult{kSlider, 0, 20}));
  graphics.mouse.ScriptClick(X(2), Y(18));
  EXPECT_EQ(Edit(), (FormResult{kSlider, 1, 3}));
}

TEST_F(GraphicsKitTest, MouseCallsReachTheMouse) {
  kit.MouseShow();
  kit.MouseShape(2);
  kit.MouseRangeY(257, 332);
  EXPECT_TRUE(graphics.mouse.visible());
  EXPECT_EQ(graphics.mouse.shape(), 2);
  graphics.mouse.ScriptMove(100, 10);
  graphics.mouse.ScriptPress();
  int buttons = 0, x = 0, y = 0;
  kit.MouseState(buttons, x, y);
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 257);
  kit.MouseHide();
  EXPECT_FALSE(graphics.mouse.visible());
}

}  // namespace
}  // namespace kit
