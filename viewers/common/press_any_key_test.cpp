#include "viewers/common/press_any_key.h"

#include <gtest/gtest.h>

#include "common/kit/graphics/kit_fonts.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "viewers/common/testing/viewer_test_machine.h"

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
}

// The key that ends the box is taken, and keys typed with it go with it; a key typed
// after the box is the next one read.
TEST(PressAnyKeyBoxTest, TheEndingKeyAndKeysTypedWithItAreGoneLaterKeysStay) {
  TestViewer v(kVocViewDesign);
  ASSERT_TRUE(v.Start());
  v.hm.keyboard.Type("xT");
  v.hm.keyboard.TypeAfterPolls(1, "O");
  PressAnyKeyBox(v.screen);
  EXPECT_EQ(v.hm.keyboard.Poll(), std::nullopt);
  EXPECT_EQ(v.hm.keyboard.Poll(), pc::Key::Char('O'));
  EXPECT_TRUE(v.hm.keyboard.empty());
}

TEST(PressAnyKeyBoxTest, AWaitingKeyEndsItAtOnce) {
  TestViewer v(kVocViewDesign);
  ASSERT_TRUE(v.Start());
  v.hm.keyboard.Press(pc::Key::Extended(59));
  PressAnyKeyBox(v.screen);
  EXPECT_EQ(v.hm.keyboard.polls(), 1);
  EXPECT_EQ(v.hm.clock.now(), 0);
  EXPECT_EQ(v.screen.palette_index, 0);  // the key is not used
}

TEST(PressAnyKeyBoxTest, ClicksFromBeforeTheBoxDoNotEndItOnlyItsOwnKeyOrPress) {
  struct Case {
    const char* name;
    bool state_taken;   // the click was already reported by MouseState before the box
    bool held;          // the button is still down when the box opens
    bool press_in_box;  // else a key ends the box
  };
  const Case cases[] = {
      {"click the form took, then a key", false, false, false},
      {"click MouseState took, then a key", true, false, false},
      {"button held from before, then a key", false, true, false},
      {"button held from before, then a new press", false, true, true},
      {"click from before, then a click", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestViewer v(kVocViewDesign);
    ASSERT_TRUE(v.Start());
    pc::headless::ScriptedMouse& mouse = v.graphics.mouse;
    mouse.MoveTo(56 * 8, 20 * 14 + 5);  // on the NonStop button, under the box
    mouse.Press(pc::mouse_buttons::kLeft);
    if (!c.held) mouse.Release(pc::mouse_buttons::kLeft);
    if (c.state_taken) {
      int buttons = 0, x = 0, y = 0;
      v.screen.kit.MouseState(buttons, x, y);
      ASSERT_NE(buttons, 0);
    }
    if (c.press_in_box) {
      if (c.held) mouse.ScriptRelease(pc::mouse_buttons::kLeft, 3);
      mouse.ScriptPress(pc::mouse_buttons::kRight, 5);
      mouse.ScriptRelease(pc::mouse_buttons::kRight);
    } else {
      v.hm.keyboard.TypeAfterPolls(6, "k");
    }
    PressAnyKeyBox(v.screen);
    EXPECT_GE(v.hm.keyboard.polls(), 6);  // not at the first pass
    EXPECT_TRUE(v.hm.keyboard.empty());
    EXPECT_TRUE(mouse.done());
    // Nothing of it is left for a form drawn after the box.
    EXPECT_FALSE(mouse.TakeEvent().has_value());
  }
}

TEST(PressAnyKeyBoxTest, ASecondInTheBoxSleepsAndShowsNoFrameWithoutAChange) {
  TestViewer v(kVocViewDesign);
  ASSERT_TRUE(v.Start());
  // The key comes once a second has passed on the clock.
  struct AfterASecond final : pc::Keyboard {
    explicit AfterASecond(pc::headless::FakeClock& on_clock) : clock(on_clock) {}
    std::optional<pc::Key> Poll() override {
      ++polls;
      if (clock.now() < 1'000'000'000) return std::nullopt;
      return pc::Key::Char('k');
    }
    std::optional<pc::Key> Wait() override { return std::nullopt; }
    pc::headless::FakeClock& clock;
    long polls = 0;
  } keyboard(v.hm.clock);
  pc::Machine machine = v.hm.machine();
  pc::Machine timed{machine.clock,   machine.ports,    keyboard,     machine.text,
                    machine.console, machine.graphics, machine.mouse};
  ViewerScreen screen(timed, kVocViewDesign);
  screen.kit.FontRegister(3, kit::KitFont(3));
  screen.kit.FontSelect(3);
  screen.kit.WinOpenBasic(1, 1, 80, 25, 8, kScreenWindow);
  const uint64_t frames = v.graphics.screen.frames();
  PressAnyKeyBox(screen);
  EXPECT_GE(v.hm.clock.now(), 1'000'000'000);
  EXPECT_LE(keyboard.polls, 10);  // a look every quarter second or on input, not 1000
  EXPECT_EQ(v.graphics.screen.frames() - frames, 1u);  // the box, shown once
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
    EXPECT_GE(v.hm.clock.now(), 29 * pc::GraphicsScreen::kFrameNanos);  // the empty passes slept
    EXPECT_TRUE(v.hm.keyboard.empty());
  }
}

}  // namespace
}  // namespace viewer
