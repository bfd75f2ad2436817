#include "viewers/common/press_any_key.h"

#include <gtest/gtest.h>

#include "common/kit/graphics/kit_fonts.h"
#include "viewers/common/viewer_test_machine.h"

namespace viewer {
namespace {

using testing::TestViewer;

constexpr int kCyan = 3;

TEST(PressAnyKeyBoxTest, BoxOverCells47To75By20To22WithItsText) {
  TestViewer v(kVocViewDesign);
  ASSERT_TRUE(v.Start());
  v.graphics.screen.FilledBox(0, 0, 639, 349, kCyan);
  v.screen.kit.FontSelect(3);
  v.graphics.mouse.Show();
  v.hm.keyboard.Type("xy");
  PressAnyKeyBox(v.screen);

  // Inside the box the shaded frame (white on blue) and the text (white on red); outside
  // it nothing changed.
  const int left = 47 * 8, right = 76 * 8 - 1, top = 20 * 14, bottom = 23 * 14 - 1;
  for (int y = top - 2; y <= bottom + 2; ++y) {
    for (int x = left - 2; x <= right + 2; ++x) {
      const int p = v.Pixel(x, y);
      if (x < left || x > right || y < top || y > bottom) {
        ASSERT_EQ(p, kCyan) << x << ", " << y;
      } else if (y >= 21 * 14 && y < 22 * 14 && x >= 48 * 8 && x < 75 * 8) {
        ASSERT_TRUE(p == 15 || p == 4) << x << ", " << y;
      } else {
        ASSERT_TRUE(p == 15 || p == 1) << x << ", " << y;
      }
    }
  }
  // " Press Any Key to Continue ", cell by cell in font 3.
  const auto font3 = kit::KitFont(3);
  const std::string text = " Press Any Key to Continue ";
  for (int i = 0; i < 27; ++i) {
    for (int row = 0; row < 14; ++row) {
      for (int bit = 0; bit < 8; ++bit) {
        const bool lit = (font3[static_cast<uint8_t>(text[i]) * 14 + row] >> (7 - bit)) & 1;
        ASSERT_EQ(v.Pixel((48 + i) * 8 + bit, 21 * 14 + row), lit ? 15 : 4) << i;
      }
    }
  }
  // The frame has its pieces: the top edge is solid white, somewhere.
  int white_in_top_edge = 0;
  for (int x = 48 * 8; x < 75 * 8; ++x) white_in_top_edge += v.Pixel(x, top + 13) == 15;
  EXPECT_EQ(white_in_top_edge, 27 * 8);

  EXPECT_FALSE(v.graphics.mouse.visible());
  ASSERT_TRUE(v.hm.keyboard.Poll().has_value());  // "x" was consumed, "y" waits
  EXPECT_TRUE(v.hm.keyboard.empty());
}

TEST(PressAnyKeyBoxTest, AWaitingKeyEndsItAtOnce) {
  TestViewer v(kVocViewDesign);
  ASSERT_TRUE(v.Start());
  v.hm.keyboard.Press(pc::Key::Extended(59));
  PressAnyKeyBox(v.screen);
  EXPECT_EQ(v.hm.keyboard.polls(), 1);
  EXPECT_EQ(v.graphics.mouse.queries(), 0);
  EXPECT_EQ(v.screen.palette_index, 0);  // the key is not used
}

TEST(PressAnyKeyBoxTest, AHeldButtonEndsItAfterOnePass) {
  TestViewer v(kVocViewDesign);
  ASSERT_TRUE(v.Start());
  v.graphics.mouse.Press(pc::mouse_buttons::kRight);
  PressAnyKeyBox(v.screen);
  EXPECT_EQ(v.hm.keyboard.polls(), 2);
  EXPECT_EQ(v.graphics.mouse.queries(), 1);
}

TEST(PressAnyKeyBoxTest, WaitsWithoutSpinningUntilAClickOrAKey) {
  struct Case {
    bool click;  // else a key
  };
  for (const Case& c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.click);
    TestViewer v(kVocViewDesign);
    ASSERT_TRUE(v.Start());
    if (c.click) {
      v.graphics.mouse.ScriptClick(100, 100, 30);
    } else {
      v.hm.keyboard.TypeAfterPolls(30, "q");
    }
    PressAnyKeyBox(v.screen);
    EXPECT_GE(v.hm.keyboard.polls(), 31);
    EXPECT_LE(v.hm.keyboard.polls(), 32);
    EXPECT_GE(v.hm.clock.now(), 30 * 1'000'000);  // time passed between the empty passes
    EXPECT_TRUE(v.hm.keyboard.empty());
  }
}

}  // namespace
}  // namespace viewer
