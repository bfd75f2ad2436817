/*
 * Checks the palette keys in three steps: the lookup from key to register alone, then one key
 * pressed through a full round of colours, then several keys in turn. The last two start a
 * headless viewer first, because the start check and set-up decide how many steps a round has.
 * Each press is checked in the viewer's index and in the screen's palette.
 */
#include "viewers/common/palette_keys.h"

#include <gtest/gtest.h>

#include "viewers/common/testing/viewer_test_machine.h"

namespace viewer {
namespace {

using testing::TestViewer;

TEST(PaletteKeysTest, KeysAndTheirRegisters) {
  struct Case {
    pc::Key key;
    int reg;
  };
  // 63 and 88 lie just past the last entries of the two scan ranges; the Char keys are not
  // extended and are refused before the table is searched.
  const Case cases[] = {
      {pc::Key::Extended(59), 3},  {pc::Key::Extended(84), 3},  {pc::Key::Extended(60), 4},
      {pc::Key::Extended(85), 4},  {pc::Key::Extended(61), 7},  {pc::Key::Extended(86), 7},
      {pc::Key::Extended(62), 15}, {pc::Key::Extended(87), 15}, {pc::Key::Extended(63), -1},
      {pc::Key::Extended(88), -1}, {pc::Key::Char(59), -1},     {pc::Key::Char('a'), -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PaletteRegisterOfKey(c.key), c.reg) << int{c.key.code} << "/" << int{c.key.scan};
  }
}

TEST(PaletteKeysTest, StepsRunThroughTheColoursAndBackToZero) {
  struct Case {
    int display_type;
    int steps;
  };
  for (const Case& c : {Case{3, 64}, Case{4, 64}, Case{5, 256}}) {
    SCOPED_TRACE(c.display_type);
    TestViewer v(kVocViewDesign);
    // Must come before Start, which reads the display type and derives palette_steps from it.
    v.graphics.screen.set_display_type(c.display_type);
    ASSERT_TRUE(v.Start());
    EXPECT_EQ(v.screen.palette_steps, c.steps);
    // With 64 steps, press 63 leaves index 63 and press 64 wraps to 0.
    for (int press = 1; press <= c.steps; ++press) {
      ASSERT_TRUE(HandlePaletteKey(v.screen, pc::Key::Extended(59)));
      const int index = press == c.steps ? 0 : press;
      ASSERT_EQ(v.screen.palette_index, index) << press;
      // The screen shows an EGA colour number mod 64.
      ASSERT_EQ(v.graphics.screen.palette()[3], index % 64) << press;
    }
  }
}

TEST(PaletteKeysTest, OneIndexSharedByAllKeys) {
  TestViewer v(kVocViewDesign);
  ASSERT_TRUE(v.Start());
  const auto before = v.graphics.screen.palette();
  EXPECT_TRUE(HandlePaletteKey(v.screen, pc::Key::Extended(59)));  // F1
  EXPECT_TRUE(HandlePaletteKey(v.screen, pc::Key::Extended(60)));  // F2
  EXPECT_TRUE(HandlePaletteKey(v.screen, pc::Key::Extended(86)));  // Shift+F3
  EXPECT_TRUE(HandlePaletteKey(v.screen, pc::Key::Extended(62)));  // F4
  // A refused key returns before the index moves, so it is still 4 below.
  EXPECT_FALSE(HandlePaletteKey(v.screen, pc::Key::Extended(63)));
  EXPECT_FALSE(HandlePaletteKey(v.screen, pc::Key::Char('p')));
  const auto& palette = v.graphics.screen.palette();
  EXPECT_EQ(palette[3], 1);
  EXPECT_EQ(palette[4], 2);
  EXPECT_EQ(palette[7], 3);
  EXPECT_EQ(palette[15], 4);
  EXPECT_EQ(v.screen.palette_index, 4);
  for (const int reg : {0, 1, 2, 5, 6, 8, 9, 10, 11, 12, 13, 14}) {
    EXPECT_EQ(palette[reg], before[reg]) << reg;
  }
}

}  // namespace
}  // namespace viewer
