/*
 * Compares screen cells before and after window calls to check opening, closing, frames, shadows,
 * clipping, clearing, numbering and titles. Many tests fill the screen with a pattern and keep a
 * copy of it, then use Differences to find cells that changed or were not restored. WinOpen takes
 * 1-based screen corners, while At and Row use 0-based cells and WinPrint counts from the
 * interior, so expected positions are shifted accordingly. The last two tests swap in a counting
 * screen to see when the terminal is taken and shown.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/kit/kit.h"
#include "common/kit/testing/kit_test_support.h"
#include "pc/headless/headless_machine.h"

namespace kit {
namespace {

using testing::Differences;
using testing::FillPattern;

constexpr int kMainStyle = 0xB2;   // double frame, see-through shadow, grows open
constexpr int kTitleStyle = 0x31;  // single frame, see-through shadow

class KitWindowTest : public ::testing::Test {
 protected:
  pc::TextScreen& screen() { return hm_.text; }
  pc::Cell At(int column, int row) { return hm_.text.Get(column, row); }

  pc::headless::HeadlessMachine hm_;
  // Built from the machine of hm_, so it must be declared after it.
  Kit kit_{hm_.machine()};
};

TEST_F(KitWindowTest, ClosingRestoresEveryCellUnderWindowAndShadow) {
  {
    // Covers framed and unframed windows and both kinds of shadow, since each touches different
    // cells that closing must put back.
    for (const int style : {kMainStyle, kTitleStyle, 0x11, 0x02}) {
      FillPattern(screen());
      const pc::TextScreen before = screen();
      kit_.WinOpen(8, 8, 58, 22, style, 31, "", 1);
      kit_.WinSetAttr(1, 27);
      kit_.WinClear(1);
      kit_.WinPrint(1, 11, 10, 27, "File Size:");
      // Overlaps the first window, so closing it must bring back that window's cells and not the
      // pattern.
      kit_.WinOpen(5, 4, 34, 8, kTitleStyle, 31, "", 2);
      // Guards the final comparison: it would prove nothing if the windows had drawn nothing.
      EXPECT_FALSE(Differences(before, screen()).empty());
      kit_.WinClose(2);
      kit_.WinClose(1);
      EXPECT_EQ(Differences(before, screen()), std::vector<std::string>{})
          << "style " << style;
      EXPECT_FALSE(kit_.IsOpen(1));
    }
  }
}

TEST_F(KitWindowTest, ClosingTheLowerWindowFirstLeavesTheUpperAsIfAlone) {
  const auto open_upper = [&] {
    kit_.WinOpen(20, 5, 50, 15, kMainStyle, 0x1F, "", 2);
    kit_.WinPrint(2, 1, 1, 0, "upper");
  };
  FillPattern(screen());
  const pc::TextScreen pattern = screen();
  open_upper();
  // The reference for later: the upper window and its shadow directly over the pattern.
  const pc::TextScreen upper_alone = screen();
  kit_.WinClose(2);
  // The lower window reaches below the upper one, under the upper one's shadow.
  kit_.WinOpen(10, 3, 30, 18, kMainStyle, 0x4E, "", 1);
  kit_.WinPrint(1, 0, 0, 0, "lower window text");
  open_upper();
  // Closing from below must change what lies under the upper window without disturbing it. Its
  // see-through shadow shows the characters beneath, so those cells must turn from the lower
  // window's text back to the pattern.
  kit_.WinClose(1);
  EXPECT_EQ(Differences(upper_alone, screen()), std::vector<std::string>{});
  kit_.WinClose(2);
  EXPECT_EQ(Differences(pattern, screen()), std::vector<std::string>{});
}

TEST_F(KitWindowTest, FramesHaveTheirCornersAndEdgesInTheAttribute) {
  const struct {
    int style;
    uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
  } cases[] = {
      {0x01, 0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
      {0xB2, 0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
  };
  for (const auto& c : cases) {
    FillPattern(screen());
    // Screen corners (5, 4) and (34, 8), 1-based: cells (4, 3) and (33, 7).
    kit_.WinOpen(5, 4, 34, 8, c.style, 0x1F, "", 1);
    EXPECT_EQ(At(4, 3), (pc::Cell{c.top_left, 0x1F})) << c.style;
    EXPECT_EQ(At(33, 3), (pc::Cell{c.top_right, 0x1F}));
    EXPECT_EQ(At(4, 7), (pc::Cell{c.bottom_left, 0x1F}));
    EXPECT_EQ(At(33, 7), (pc::Cell{c.bottom_right, 0x1F}));
    EXPECT_EQ(At(10, 3), (pc::Cell{c.horizontal, 0x1F}));
    EXPECT_EQ(At(10, 7), (pc::Cell{c.horizontal, 0x1F}));
    EXPECT_EQ(At(4, 5), (pc::Cell{c.vertical, 0x1F}));
    EXPECT_EQ(At(33, 5), (pc::Cell{c.vertical, 0x1F}));
    // Row 4 is the first interior row; it must be blank in the window's attribute, with none of
    // the pattern left.
    for (int column = 5; column <= 32; ++column) {
      EXPECT_EQ(At(column, 4), (pc::Cell{' ', 0x1F})) << column;
    }
    kit_.WinClose(1);
  }
}

TEST_F(KitWindowTest, WithoutAFrameTheInteriorIsTheWholeRectangle) {
  FillPattern(screen());
  // Corners 3 and 6 are cells 2 to 5, four columns with no frame to subtract, so "abcdef" is cut
  // to "abcd".
  kit_.WinOpen(3, 2, 6, 4, 0x00, 0x70, "", 1);
  kit_.WinPrint(1, 0, 0, 0, "abcdef");
  EXPECT_EQ(hm_.Row(1, 2, 4), "abcd");
  EXPECT_EQ(At(5, 3), (pc::Cell{' ', 0x70}));
  // Cell 6 is the first one right of the rectangle and must not have been painted.
  EXPECT_NE(At(6, 3).attr, 0x70);
}

TEST_F(KitWindowTest, ShadowLiesOneRowBelowAndTwoColumnsRight) {
  FillPattern(screen());
  const pc::TextScreen before = screen();
  kit_.WinOpen(5, 4, 34, 8, kTitleStyle, 0x1F, "", 1);  // cells (4, 3) to (33, 7)
  // See-through: each shadow cell keeps its character in dark grey on black.
  for (const auto& [column, row] : {std::pair{34, 4}, {35, 4}, {34, 8}, {35, 8}, {6, 8}, {20, 8}}) {
    EXPECT_EQ(At(column, row), (pc::Cell{before.Get(column, row).ch, 0x08}))
        << column << "," << row;
  }
  // Outside the shadow nothing changed: the cell right of the top corner, the first two
  // cells of the row below, the column past the shadow.
  for (const auto& [column, row] : {std::pair{34, 3}, {4, 8}, {5, 8}, {36, 6}, {20, 9}}) {
    EXPECT_EQ(At(column, row), before.Get(column, row)) << column << "," << row;
  }
  kit_.WinClose(1);

  kit_.WinOpen(5, 4, 34, 8, 0x11, 0x1F, "", 1);  // a solid shadow
  EXPECT_EQ(At(35, 6), (pc::Cell{' ', 0x00}));
  EXPECT_EQ(At(6, 8), (pc::Cell{' ', 0x00}));
  kit_.WinClose(1);

  kit_.WinOpen(5, 4, 34, 8, 0x21, 0x1F, "", 1);  // 20h alone makes no shadow
  // Only the window itself may differ: columns 4 to 33 by rows 3 to 7, 30 times 5 cells.
  EXPECT_EQ(Differences(before, screen()).size(), 30u * 5u);
}

TEST_F(KitWindowTest, PrintIsClippedToTheInteriorAndAttributeZeroIsTheWindows) {
  FillPattern(screen());
  const pc::TextScreen before = screen();
  kit_.WinOpen(1, 1, 10, 5, 0x01, 0x1F, "", 1);  // interior cells (1, 1) to (8, 3)
  kit_.WinSetAttr(1, 0x1B);
  // Interior column 5 is screen cell 6, which leaves cells 6 to 8 for "abc" before the frame at 9.
  kit_.WinPrint(1, 5, 0, 0, "abcdef");
  EXPECT_EQ(hm_.Row(1, 6, 4), "abc\xB3");
  EXPECT_EQ(At(6, 1).attr, 0x1B);
  EXPECT_EQ(At(9, 1).attr, 0x1F);  // the frame keeps the attribute it was drawn in
  // The x and y fall left of the interior and are dropped, so z lands in its first column; the
  // text is cut, not moved.
  kit_.WinPrint(1, -2, 1, 0x4E, "xyz");
  EXPECT_EQ(At(1, 2), (pc::Cell{'z', 0x4E}));
  EXPECT_EQ(At(0, 2).ch, 0xB3);
  // Taken after the visible prints, so the four calls below must leave the screen exactly like
  // this.
  const pc::TextScreen inside = screen();
  kit_.WinPrint(1, 0, 3, 0, "below the interior");
  kit_.WinPrint(1, 0, -1, 0, "above it");
  kit_.WinPrint(1, 9, 1, 0, "right of it");
  kit_.WinPrint(7, 0, 0, 0, "window 7 is not open");
  EXPECT_EQ(Differences(inside, screen()), std::vector<std::string>{});
}

TEST_F(KitWindowTest, ClearBlanksTheInteriorInTheAttributeAndHomesTheCursor) {
  kit_.WinOpen(1, 1, 10, 5, 0x01, 0x1F, "", 1);
  kit_.WinPrint(1, 0, 0, 0, "text");
  // Moves the cursor away from the corner first, otherwise the homing done by WinClear could not
  // be seen.
  kit_.WinLocate(1, 4, 2);
  kit_.WinSetAttr(1, 0x2A);
  kit_.WinClear(1);
  for (int row = 1; row <= 3; ++row) {
    for (int column = 1; column <= 8; ++column) EXPECT_EQ(At(column, row), (pc::Cell{' ', 0x2A}));
  }
  // The frame keeps its old attribute; clearing repaints the interior only.
  EXPECT_EQ(At(0, 0).attr, 0x1F);
  // The cursor is at (0, 0): an input starts in the first interior cell.
  hm_.keyboard.Type("ab");
  std::string text(3, ' ');
  int cursor = 0;
  pc::Key key;
  kit_.WinInput(1, text, cursor, 0, 0, "", key);
  EXPECT_EQ(hm_.Row(1, 1, 3), "ab ");
}

TEST_F(KitWindowTest, WindowNumbers) {
  kit_.WinOpen(1, 1, 10, 5, 0x01, 0x1F, "", 1);
  // Number 0 asks the kit to choose, and it takes the lowest free one: 2 while 1 is open, then 3,
  // then 2 again once that is closed. LastOpened tells the caller which it was.
  kit_.WinOpen(1, 1, 10, 5, 0x01, 0x1F, "", 0);
  EXPECT_EQ(kit_.LastOpened(), 2);
  kit_.WinOpen(1, 1, 10, 5, 0x01, 0x1F, "", 0);
  EXPECT_EQ(kit_.LastOpened(), 3);
  kit_.WinClose(2);
  kit_.WinOpen(1, 1, 10, 5, 0x01, 0x1F, "", 0);
  EXPECT_EQ(kit_.LastOpened(), 2);
  EXPECT_TRUE(kit_.IsOpen(1) && kit_.IsOpen(2) && kit_.IsOpen(3));
  const pc::TextScreen open = screen();
  kit_.WinClose(9);  // not open: nothing happens
  EXPECT_EQ(Differences(open, screen()), std::vector<std::string>{});
}

TEST_F(KitWindowTest, ReopeningANumberReplacesTheWindow) {
  FillPattern(screen());
  const pc::TextScreen before = screen();
  kit_.WinOpen(1, 1, 10, 5, 0x11, 0x1F, "", 1);
  kit_.WinOpen(30, 10, 40, 15, 0x11, 0x2F, "", 1);
  // The first window's corner shows the pattern again, so reopening number 1 has closed the old
  // window before a second WinClose is needed.
  EXPECT_EQ(At(0, 0), before.Get(0, 0));
  kit_.WinClose(1);
  EXPECT_EQ(Differences(before, screen()), std::vector<std::string>{});
}

TEST_F(KitWindowTest, ATitleStandsCentredInTheTopEdge) {
  kit_.WinOpen(1, 1, 12, 3, 0x01, 0x1F, "Hi", 1);
  // Between the corners are 10 cells; the title with a blank on each side takes 4, leaving 3 line
  // characters on either side.
  EXPECT_EQ(hm_.Row(0, 0, 12), "\xDA\xC4\xC4\xC4 Hi \xC4\xC4\xC4\xBF");
}

TEST(KitScreenTest, TheTerminalIsTakenOnlyWhenTheFirstWindowOpens) {
  pc::headless::HeadlessMachine hm;
  testing::CountingScreen screen;
  pc::Machine machine{hm.clock, hm.ports, hm.keyboard, screen, hm.console};
  Kit kit(machine);
  int mode = 4;
  kit.KitInit(mode);
  EXPECT_EQ(mode, 0);
  // Neither KitInit, FileExists nor closing an unopened window may take the terminal, so a program
  // can do these and still leave the screen alone.
  EXPECT_EQ(screen.activations, 0);
  EXPECT_EQ(kit.FileExists("no such file"), kExistsNone);
  kit.WinClose(1);
  EXPECT_EQ(screen.activations, 0);
  kit.WinOpen(1, 1, 10, 5, 0x01, 0x1F, "", 1);
  kit.WinOpen(1, 1, 10, 5, 0x01, 0x1F, "", 2);
  // The second window must not activate the screen again.
  EXPECT_EQ(screen.activations, 1);
  for (const auto& change : std::vector<std::function<void()>>{
           [&] { kit.WinClear(1); },
           [&] { kit.WinPrint(1, 0, 0, 0, "x"); },
           [&] { kit.WinClose(2); },
       }) {
    // Read afresh for each change, so every call has to show the screen itself and cannot pass on
    // an earlier one's count.
    const int shows = screen.shows;
    change();
    EXPECT_GT(screen.shows, shows);
  }
}

TEST(KitScreenTest, GrowingOpenShowsFramesAndWaits) {
  pc::headless::HeadlessMachine hm;
  testing::CountingScreen screen;
  pc::Machine machine{hm.clock, hm.ports, hm.keyboard, screen, hm.console};
  Kit kit(machine);
  kit.WinOpen(8, 8, 58, 22, kMainStyle, 31, "", 1);
  // Time on the headless clock moves only if the effect waits between frames; the upper bound
  // keeps the opening short.
  EXPECT_GT(hm.clock.now(), 0);
  EXPECT_LT(hm.clock.now(), 200'000'000);
  EXPECT_GE(screen.shows, 3);
  // What the effect drew lies inside the window, which covers it in the end.
  EXPECT_EQ(screen.Get(7, 7), (pc::Cell{0xC9, 31}));
  EXPECT_EQ(screen.Get(32, 15), (pc::Cell{' ', 31}));
}

}  // namespace
}  // namespace kit
