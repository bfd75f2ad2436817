#include "viewers/common/viewer_screen.h"

#include <string>

#include "common/kit/graphics/kit_fonts.h"
#include "viewers/common/drawing.h"

namespace viewer {
namespace {

constexpr std::string_view kMonitorMessage = "This Program Requires an EGA/VGA Type Monitor";

// Frame style 11 from font 3's pieces, in FrameDefine's order: corners top-left and
// top-right, top edge, corners bottom-left and bottom-right, bottom edge, left and right
// edges, left and right title ends.
constexpr kit::FrameCodes kShadedFrameCodes = {234, 239, 240, 236, 238, 235, 237, 241, 243, 242};

// Codes 0..2 and 128 (a monochrome Hercules card) cannot show the viewers' screen.
bool IsEgaVgaClass(int display_type) {
  return display_type > 2 && display_type != kit::kDisplayHercules;
}

}  // namespace

bool PassStartCheck(ViewerScreen& screen) {
  int mode = 4;
  screen.kit.KitInit(mode);
  for (int number = 1; number <= 3; ++number) {
    screen.kit.FontRegister(number, kit::KitFont(number));
  }
  int video_mode = 0;
  int columns = 0;
  int rows = 0;
  int colours = 0;
  screen.kit.VideoInfo(screen.display_type, video_mode, columns, rows, colours);
  if (IsEgaVgaClass(screen.display_type)) return true;
  // A message of the plain screen, with the host's reason: standard error's line.
  std::string message(kMonitorMessage);
  if (const pc::GraphicsScreen* graphics = screen.graphics();
      graphics != nullptr && !graphics->no_display_cause().empty()) {
    message += " (no window: " + graphics->no_display_cause() + ")";
  }
  screen.machine.console.Error(message);
  ReturnToTextMode(screen);
  return false;
}

void SetUpScreen(ViewerScreen& screen) {
  screen.kit.FrameDefine(kShadedFrame, kShadedFrameCodes);
  screen.palette_steps = screen.display_type == kit::kDisplayVga ? 256 : 64;
  if (pc::GraphicsScreen* graphics = screen.graphics()) graphics->Enter();
  DrawInit(screen);
  screen.kit.WinOpenBasic(1, 1, 80, 25, 8, kScreenWindow);
  screen.kit.WinSetAttr(kScreenWindow, kTextAttribute);
  screen.kit.FontSelect(1);
}

void ReturnToTextMode(ViewerScreen& screen) {
  if (pc::GraphicsScreen* graphics = screen.graphics()) graphics->Leave();
}

}  // namespace viewer
