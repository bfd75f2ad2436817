#pragma once

#include <functional>

#include "pc/graphics_screen.h"
#include "pc/headless/scripted_mouse.h"
#include "pc/machine.h"
#include "pc/speaker.h"

namespace pc::headless {

// The graphics screen of a test. The base class paces and counts the frames; a test may
// look at each frame as it is shown.
class HeadlessScreen final : public GraphicsScreen {
 public:
  using GraphicsScreen::GraphicsScreen;
  std::function<void(const GraphicsScreen&)> on_frame;

 protected:
  void ShowFrame() override {
    if (on_frame) on_frame(*this);
  }
};

// The viewers' screen and mouse for a test. Construct it over the test's machine and it
// attaches itself, for as long as it lives:
//
//   HeadlessMachine hm;
//   HeadlessGraphics graphics(hm.machine());   // hm.machine().graphics and .mouse set
//   graphics.mouse.ScriptClick(8 * 55, 14 * 20 + 5);
//   RunTheViewer(hm.machine());
//   EXPECT_EQ(graphics.screen.Pixel(1, 128), 15);
//
// The screen reports a display (DisplayType 5 through the kit); set_display_type(0)
// on it gives a machine without one. Bells are counted in screen.bells(); their wait is
// taken on the machine's clock, and so are the waits for input (screen.frames() counts
// the frames they show).
class HeadlessGraphics {
 public:
  explicit HeadlessGraphics(Machine& machine) : screen(machine.clock, speaker), machine_(machine) {
    machine_.graphics = &screen;
    machine_.mouse = &mouse;
    screen.set_pointer(&mouse);
  }
  ~HeadlessGraphics() {
    if (machine_.graphics == &screen) machine_.graphics = nullptr;
    if (machine_.mouse == &mouse) machine_.mouse = nullptr;
  }
  HeadlessGraphics(const HeadlessGraphics&) = delete;
  HeadlessGraphics& operator=(const HeadlessGraphics&) = delete;

  SilentSpeaker speaker;  // declared first: the screen holds it
  HeadlessScreen screen;
  ScriptedMouse mouse;

 private:
  Machine& machine_;
};

}  // namespace pc::headless
