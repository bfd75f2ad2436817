#include "pc/graphics_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/fonts/vga_fonts.h"
#include "pc/headless/fake_clock.h"
#include "pc/headless/scripted_keyboard.h"
#include "pc/mouse.h"

namespace pc {
namespace {

// Keeps every tone and silence in order.
class RecordingSpeaker final : public Speaker {
 public:
  void Tone(double hz) override { calls.push_back(hz); }
  void Silence() override { calls.push_back(0); }
  std::vector<double> calls;
};

class GraphicsScreenTest : public ::testing::Test {
 protected:
  GraphicsScreenTest() { screen.Enter(); }

  // Whether text cell (column, row), 0-based, shows `ch` in `fg` on attribute 0.
  bool CellShows(int column, int row, uint8_t ch, int fg) const {
    const auto glyph = fonts::Glyph8x14(ch);
    for (int y = 0; y < 14; ++y) {
      for (int bit = 0; bit < 8; ++bit) {
        const int expected = (glyph[y] & (0x80 >> bit)) ? fg : 0;
        if (screen.Pixel(column * 8 + bit, row * 14 + y) != expected) return false;
      }
    }
    return true;
  }

  // How many pixels hold `attribute`.
  int Count(int attribute) const {
    int n = 0;
    for (const uint8_t p : screen.pixels()) n += p == attribute;
    return n;
  }

 public:  // the machine's parts, which the tests reach as they are
  headless::FakeClock clock;
  RecordingSpeaker speaker;
  GraphicsScreen screen{clock, speaker};
};

TEST_F(GraphicsScreenTest, DrawingIsClippedToTheScreen) {
  // A line running off the right edge keeps its pixels on the screen, nothing wraps.
  screen.Line(630, 10, 650, 10, 4);
  EXPECT_EQ(Count(4), 10);
  EXPECT_EQ(screen.Pixel(639, 10), 4);
  EXPECT_EQ(screen.Pixel(0, 11), 0);
  // A line wholly off the screen, and points off it, change nothing.
  screen.Line(-50, -5, 700, -5, 5);
  screen.Point(640, 0, 5);
  screen.Point(0, 350, 5);
  screen.Point(-1, 3, 5);
  EXPECT_EQ(Count(5), 0);
  // The bottom edge of a box beyond the screen is cut; its visible sides stay.
  screen.Box(600, 340, 700, 400, 6);
  EXPECT_EQ(screen.Pixel(600, 345), 6);
  EXPECT_EQ(screen.Pixel(620, 340), 6);
  EXPECT_EQ(Count(6), 40 + 9);  // top 600..639, left side 341..349
  // A filled box with corners given in reverse order and ending at x = 640.
  screen.FilledBox(640, 260, 1, 250, 3);
  EXPECT_EQ(Count(3), 639 * 11);
  EXPECT_EQ(screen.Pixel(0, 255), 0);
  EXPECT_EQ(screen.Pixel(639, 255), 3);
}

TEST_F(GraphicsScreenTest, LinesIncludeBothEndsAndUseTheDefaultAttribute) {
  screen.ScreenColours(11, 3);
  screen.Line(5, 250, 5, 100);  // drawn upwards
  EXPECT_EQ(screen.Pixel(5, 100), 11);
  EXPECT_EQ(screen.Pixel(5, 250), 11);
  EXPECT_EQ(Count(11), 151);
  screen.Line(0, 0, 3, 3, 2);
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(screen.Pixel(i, i), 2);
  screen.Line(10, 20, 10, 20, 4, PixelOp::kXor);
  screen.Line(10, 20, 10, 20, 4, PixelOp::kXor);
  EXPECT_EQ(screen.Pixel(10, 20), 0);
}

TEST_F(GraphicsScreenTest, PaletteMapsEgaColourNumbersToRgb) {
  struct Case {
    int colour;
    Rgb rgb;
  };
  const Case cases[] = {
      {0, {0, 0, 0}},
      {1, {0, 0, 0xAA}},
      {3, {0, 0xAA, 0xAA}},
      {4, {0xAA, 0, 0}},
      {20, {0xAA, 0x55, 0}},
      {7, {0xAA, 0xAA, 0xAA}},
      {56, {0x55, 0x55, 0x55}},
      {57, {0x55, 0x55, 0xFF}},
      {62, {0xFF, 0xFF, 0x55}},
      {63, {0xFF, 0xFF, 0xFF}},
      {64, {0, 0, 0}},
      {64 + 4, {0xAA, 0, 0}},
      {255, {0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) EXPECT_EQ(GraphicsScreen::EgaColour(c.colour), c.rgb) << c.colour;

  // At mode entry attribute n shows the standard colour of n.
  EXPECT_EQ(screen.AttributeRgb(6), GraphicsScreen::EgaColour(20));
  EXPECT_EQ(screen.AttributeRgb(15), (Rgb{0xFF, 0xFF, 0xFF}));
  // ScreenColours sets the colour of attribute 0; a register keeps its value mod 64.
  screen.ScreenColours(15, 3);
  EXPECT_EQ(screen.palette()[0], 3);
  screen.SetPaletteRegister(4, 200);
  EXPECT_EQ(screen.palette()[4], 200 % 64);
  screen.SetPaletteRegister(16, 1);  // no such register
  // Entering the mode again clears the screen and resets the palette.
  screen.Point(1, 1, 9);
  screen.Enter();
  EXPECT_EQ(screen.palette(), GraphicsScreen::kDefaultPalette);
  EXPECT_EQ(screen.Pixel(1, 1), 0);
}

TEST_F(GraphicsScreenTest, PrintDrawsTheStandardShapesAtTheTextCursor) {
  screen.FilledBox(0, 0, 639, 349, 3);
  screen.ScreenColours(15, 3);
  screen.Locate(23, 31);
  screen.Print("H ");
  // Row 23, column 31 (1-based) is the cell at x = 240, y = 308; the blank's cell is
  // attribute 0 throughout, over the filled background.
  EXPECT_TRUE(CellShows(30, 22, 'H', 15));
  EXPECT_TRUE(CellShows(31, 22, ' ', 15));
  EXPECT_EQ(screen.Pixel(239, 308), 3);  // the cells around stay
  EXPECT_EQ(screen.Pixel(256, 308), 3);
  EXPECT_EQ(screen.cursor_column(), 33);
  EXPECT_EQ(screen.bells(), 0);
}

TEST_F(GraphicsScreenTest, PrintWrapsAfterColumn80AndStaysOnTheLastRow) {
  screen.Locate(25, 80);
  screen.Print("AB");
  EXPECT_EQ(screen.cursor_row(), 25);
  EXPECT_EQ(screen.cursor_column(), 2);
  EXPECT_TRUE(CellShows(79, 24, 'A', 15));
  EXPECT_TRUE(CellShows(0, 24, 'B', 15));
}

TEST_F(GraphicsScreenTest, TheBellIsATimedToneOnTheSpeaker) {
  screen.Print("\a");
  EXPECT_EQ(screen.bells(), 1);
  EXPECT_EQ(speaker.calls, (std::vector<double>{GraphicsScreen::kBellHz, 0}));
  EXPECT_EQ(clock.now(), GraphicsScreen::kBellNanos);
  EXPECT_EQ(screen.cursor_column(), 1);  // nothing printed
}

TEST_F(GraphicsScreenTest, InputEchoesAtTheCursorAndEditsWithBackspace) {
  headless::ScriptedKeyboard keyboard;
  keyboard.Type("ab");
  keyboard.Press(Key::Extended(keys::kLeft));  // ignored
  keyboard.Press(Key::Char(keys::kBackspace));
  keyboard.Type("c\r");
  screen.Locate(23, 21);
  EXPECT_EQ(screen.Input(keyboard), "ac");
  EXPECT_FALSE(screen.input_active());
  // 'c' replaced 'b' in the second cell; the third stays blank.
  EXPECT_TRUE(CellShows(20, 22, 'a', 15));
  EXPECT_TRUE(CellShows(21, 22, 'c', 15));
  EXPECT_TRUE(CellShows(22, 22, ' ', 15));
  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST_F(GraphicsScreenTest, InputEndsEmptyWhenTheKeyboardEnds) {
  headless::ScriptedKeyboard keyboard("abc");
  EXPECT_EQ(screen.Input(keyboard), std::nullopt);
  headless::ScriptedKeyboard enter("\r");
  EXPECT_EQ(screen.Input(enter), "");
  headless::ScriptedKeyboard longer("abcdef\r");
  EXPECT_EQ(screen.Input(longer, 4), "abcd");
}

TEST_F(GraphicsScreenTest, FramesGoOutOnlyWhenSomethingChangedAndAtMost60ASecond) {
  Mouse mouse;
  screen.set_pointer(&mouse);
  screen.Present();  // the mode's first frame
  ASSERT_EQ(screen.frames(), 1u);
  // A program drawing every millisecond and polling after each step, for one second.
  for (int ms = 0; ms < 1000; ++ms) {
    screen.Point(ms % 640, 10, ms % 16);
    screen.PollInput();
    clock.Advance(1'000'000);
  }
  EXPECT_GE(screen.frames(), 58u);
  EXPECT_LE(screen.frames(), 61u);
  // The last steps are still to be shown: the wait shows them once their frame is due.
  const uint64_t paced = screen.frames();
  screen.WaitForInput(10'000'000'000);
  screen.WaitForInput(10'000'000);
  ASSERT_EQ(screen.frames(), paced + 1);
  // Nothing changed since: neither a wait nor a poll shows a frame.
  const uint64_t drawn = screen.frames();
  for (int i = 0; i < 100; ++i) {
    screen.PollInput();
    screen.WaitForInput(10'000'000);
  }
  EXPECT_EQ(screen.frames(), drawn);
  EXPECT_GE(clock.now(), 1'000'000'000 + 101 * 10'000'000);  // the waits slept
  // A pointer that moves is a change; a hidden one is none.
  mouse.MoveTo(5, 5);
  screen.WaitForInput(10'000'000);
  EXPECT_EQ(screen.frames(), drawn);
  mouse.Show();
  screen.WaitForInput(10'000'000);
  EXPECT_EQ(screen.frames(), drawn + 1);
  // A change just after a frame waits for its frame time, and the wait wakes for it.
  screen.Point(1, 1, 4);
  const int64_t before = clock.now();
  screen.WaitForInput(1'000'000'000);
  EXPECT_EQ(screen.frames(), drawn + 1);
  EXPECT_LE(clock.now() - before, GraphicsScreen::kFrameNanos);
  screen.WaitForInput(1'000'000'000);
  EXPECT_EQ(screen.frames(), drawn + 2);
  // A picture the display lost is shown again; a line input shows its cursor at once.
  screen.Expose();
  screen.Present();
  EXPECT_EQ(screen.frames(), drawn + 3);
  headless::ScriptedKeyboard keys("a\r");
  EXPECT_EQ(screen.Input(keys), "a");
  EXPECT_EQ(screen.frames(), drawn + 5);  // before each of the two keys
  screen.set_pointer(nullptr);
}

}  // namespace
}  // namespace pc
