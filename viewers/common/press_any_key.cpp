#include "viewers/common/press_any_key.h"

#include "pc/colours.h"

namespace viewer {
namespace {

constexpr std::string_view kPressAnyKey = " Press Any Key to Continue ";
constexpr int kBoxAttribute = pc::Attribute(pc::kWhite, pc::kBlue);
// The longest sleep between two looks at the keyboard and the mouse; input wakes it.
constexpr int64_t kIdleNanos = 250'000'000;

}  // namespace

void PressAnyKeyBox(ViewerScreen& screen) {
  kit::GraphicsKit& kit = screen.kit;
  kit.MouseHide();
  kit.BoxDraw(48, 21, 76, 23, kShadedFrame, kBoxAttribute, "");
  kit.WinLocate(kScreenWindow, 48, 21);
  kit.WinSetAttr(kScreenWindow, kBoxTextAttribute);
  kit.WinWrite(kScreenWindow, kPressAnyKey);
  // A click the program took before the box, or a button still held from it, is not
  // the user's answer to the box.
  kit.MouseForget();
  int buttons = 0;
  int x = 0;
  int y = 0;
  for (;;) {
    if (screen.machine.keyboard.Poll() || buttons != 0) break;  // the key is not used
    kit.MouseState(buttons, x, y);
    if (buttons != 0) continue;
    if (pc::GraphicsScreen* graphics = screen.graphics()) {
      graphics->WaitForInput(kIdleNanos);
    } else {
      screen.machine.clock.WaitUntil(screen.machine.clock.Nanos() + kIdleNanos);
    }
  }
  // The click that ended the box must not reach a form drawn after it, nor keys typed
  // with the one that ended it the prompt that follows.
  kit.MouseForget();
  screen.machine.keyboard.DropTyped();
}

}  // namespace viewer
