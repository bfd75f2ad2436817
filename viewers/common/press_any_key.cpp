#include "viewers/common/press_any_key.h"

namespace viewer {
namespace {

constexpr std::string_view kPressAnyKey = " Press Any Key to Continue ";
constexpr int kBoxAttribute = 31;
// Time let pass between two empty looks at the keyboard and the mouse.
constexpr int64_t kIdleNanos = 1'000'000;

}  // namespace

void PressAnyKeyBox(ViewerScreen& screen) {
  kit::GraphicsKit& kit = screen.kit;
  kit.MouseHide();
  kit.BoxDraw(48, 21, 76, 23, kShadedFrame, kBoxAttribute, "");
  kit.WinLocate(kScreenWindow, 48, 21);
  kit.WinSetAttr(kScreenWindow, kBoxTextAttribute);
  kit.WinWrite(kScreenWindow, kPressAnyKey);
  int buttons = 0;
  int x = 0;
  int y = 0;
  for (;;) {
    if (screen.machine.keyboard.Poll() || buttons != 0) return;  // the key is not used
    kit.MouseState(buttons, x, y);
    if (buttons != 0) continue;
    if (pc::GraphicsScreen* graphics = screen.graphics()) graphics->Present();
    screen.machine.clock.WaitUntil(screen.machine.clock.Nanos() + kIdleNanos);
  }
}

}  // namespace viewer
