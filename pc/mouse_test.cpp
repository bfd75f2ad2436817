/*
 * Checks the mouse's program side (queries, range, pointer flag, event queue) against input from
 * its device side. Scripted steps run inside the Update() that GetState and TakeEvent call first,
 * while direct MoveTo, Press and Release calls act at once, so the order of queries decides what a
 * test sees.
 */
#include "pc/mouse.h"

#include <gtest/gtest.h>

#include "pc/headless/scripted_mouse.h"

namespace pc {
namespace {

TEST(MouseTest, AClickBetweenTwoQueriesIsNotLost) {
  headless::ScriptedMouse mouse;
  // The wait belongs to the move alone. The first query counts it from 1 to 0 and stops there; the
  // second runs move, press and release together.
  mouse.ScriptClick(100, 280, 1);  // after one query
  EXPECT_EQ(mouse.GetState(), (Mouse::State{0, 320, 175}));
  // Pressed and released before this query: the state still shows the button once.
  EXPECT_EQ(mouse.GetState(), (Mouse::State{mouse_buttons::kLeft, 100, 280}));
  EXPECT_EQ(mouse.GetState().buttons, 0);
  // Reading the state clears only its own record of presses; both events are still queued, oldest
  // first.
  EXPECT_EQ(mouse.TakeEvent(), (MouseEvent{true, mouse_buttons::kLeft, 100, 280}));
  EXPECT_EQ(mouse.TakeEvent(), (MouseEvent{false, mouse_buttons::kLeft, 100, 280}));
  EXPECT_EQ(mouse.TakeEvent(), std::nullopt);
}

TEST(MouseTest, HeldButtonsShowUntilReleased) {
  headless::ScriptedMouse mouse;
  mouse.Press(mouse_buttons::kRight);
  EXPECT_EQ(mouse.GetState().buttons, mouse_buttons::kRight);
  EXPECT_EQ(mouse.GetState().buttons, mouse_buttons::kRight);
  mouse.Release(mouse_buttons::kRight);
  EXPECT_EQ(mouse.GetState().buttons, 0);
}

TEST(MouseTest, TheRangeHoldsThePointer) {
  headless::ScriptedMouse mouse;
  mouse.SetRangeY(332, 257);  // reversed: swapped
  EXPECT_EQ(mouse.y(), 257);  // moved into the range at once
  mouse.MoveTo(-10, 10);
  EXPECT_EQ(mouse.GetState(), (Mouse::State{0, 0, 257}));
  mouse.MoveTo(1000, 400);
  EXPECT_EQ(mouse.GetState(), (Mouse::State{0, 639, 332}));
}

TEST(MouseTest, ThePointerIsShownByAFlag) {
  Mouse mouse;
  EXPECT_FALSE(mouse.visible());
  mouse.Hide();
  mouse.Hide();
  mouse.Show();
  EXPECT_TRUE(mouse.visible());
  mouse.SetShape(mouse_shapes::kWait);
  EXPECT_EQ(mouse.shape(), 2);
}

// 100 clicks queue 200 events and the oldest 136 are pushed out, which leaves the 32 clicks at x
// 68 to 99.
TEST(MouseTest, UntakenEventsKeepTheNewest) {
  Mouse mouse;
  for (int i = 0; i < 100; ++i) {
    mouse.MoveTo(i, 0);
    mouse.Press(mouse_buttons::kLeft);
    mouse.Release(mouse_buttons::kLeft);
  }
  int taken = 0;
  std::optional<MouseEvent> last;
  while (auto event = mouse.TakeEvent()) {
    last = event;
    ++taken;
  }
  EXPECT_EQ(taken, static_cast<int>(Mouse::kMaxEvents));
  EXPECT_EQ(last, (MouseEvent{false, mouse_buttons::kLeft, 99, 0}));
}

}  // namespace
}  // namespace pc
