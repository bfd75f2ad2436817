#pragma once

// For tests: a headless machine with the viewers' screen and mouse, and a ViewerScreen
// over it, started as a viewer starts (start check and set-up).

#include <gtest/gtest.h>

#include "pc/headless/headless_graphics.h"
#include "pc/headless/headless_machine.h"
#include "viewers/common/viewer_screen.h"

namespace viewer::testing {

struct TestViewer {
  explicit TestViewer(const ViewerDesign& design) : screen(hm.machine(), design) {}

  // The start check and the screen set-up; false when the check refused the display.
  bool Start() {
    if (!PassStartCheck(screen)) return false;
    SetUpScreen(screen);
    return true;
  }
  int Pixel(int x, int y) const { return graphics.screen.Pixel(x, y); }

  pc::headless::HeadlessMachine hm;
  pc::headless::HeadlessGraphics graphics{hm.machine()};
  ViewerScreen screen;
};

}  // namespace viewer::testing
