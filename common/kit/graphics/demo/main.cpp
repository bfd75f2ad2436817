// Shows the kit's graphics half in the SDL window: the screen's own text, the three kit
// fonts, a style 11 box, the two buttons and the slider, with the mouse pointer. Clicks
// are reported in the window; Enter starts a line input; Esc (or closing the window)
// ends it.
//
//   kit_graphics_demo

#include <string>

#include "common/kit/graphics/graphics_kit.h"
#include "common/kit/graphics/kit_fonts.h"
#include "pc/graphics_screen.h"
#include "pc/sdl/sdl_graphics_host.h"

namespace {

// Draws the fixed parts once, then polls the keyboard and the form until told to stop. mode_button
// and position carry the controls' state from one redraw to the next.
int Demo(pc::Machine& machine) {
  kit::GraphicsKit kit(machine);
  int mode = 4;
  kit.KitInit(mode);
  for (int number = 1; number <= 3; ++number) kit.FontRegister(number, kit::KitFont(number));
  int type = 0, video_mode = 0, columns = 0, rows = 0, colours = 0;
  kit.VideoInfo(type, video_mode, columns, rows, colours);
  // This must come before machine.graphics is dereferenced: without a graphics screen the kit
  // reports type 0, and the demo stops here.
  if (type <= 2 || type == kit::kDisplayHercules) {
    machine.console.Print("No display: DisplayType " + std::to_string(type) + "\n");
    return 1;
  }
  // Style 11 is not built in, so without this definition BoxDraw would only fill the background.
  kit.FrameDefine(11, {234, 239, 240, 236, 238, 235, 237, 241, 243, 242});
  pc::GraphicsScreen& screen = *machine.graphics;
  screen.Enter();
  // No frame is defined for style 8, so nothing is drawn and the window's cell (0, 0) is the
  // screen's top left cell.
  kit.WinOpenBasic(1, 1, 80, 25, 8, 1);

  screen.ScreenColours(3, 3);
  screen.FilledBox(0, 0, 639, 349, 3);
  screen.ScreenColours(15, 3);
  screen.Locate(2, 3);
  screen.Print("The screen's own 8 x 14 text: ABC abc 0123 \xB0\xB1\xB2\xDB \x01\x02\x03");
  screen.Line(8, 40, 631, 40, 7);
  screen.Box(8, 44, 631, 120, 15);
  // Each bar rises from y = 118 by a multiple of 7 up to 63, so the highest reaches y = 55 and
  // stays inside the box: x = 13 gives 91 % 70 = 21, a bar up to y = 97.
  for (int x = 10; x < 630; x += 3) screen.Line(x, 118, x, 118 - (x * 7) % 70, 4);

  // 49 is 3 * 16 + 1: foreground 1 on background 3, the colour the screen was filled with.
  kit.WinSetAttr(1, 49);
  kit.FontSelect(1);
  kit.WinLocate(1, 2, 10);
  kit.WinWrite(1, "Font 1: VOCVIEW bold title face");
  kit.FontSelect(2);
  kit.WinLocate(1, 2, 11);
  kit.WinWrite(1, "Font 2: version 1.0, small credit line face");
  kit.FontSelect(3);
  kit.WinPrint(1, 2, 12, 63, "Font 3: regular face for values 123456");

  kit.BoxDraw(48, 15, 76, 17, 11, 31, "");
  // BoxDraw counts cells from 1 and WinLocate from 0, so (48, 15) here is one cell right of and
  // below the box's corner, just inside the frame.
  kit.WinLocate(1, 48, 15);
  kit.WinSetAttr(1, 79);
  kit.WinWrite(1, " Press Any Key to Continue ");
  kit.WinSetAttr(1, 49);

  int mode_button = 1;
  int position = 1;
  const auto draw_controls = [&] {
    kit.FormBegin(1, 3, mode_button);
    kit.FormButton(1, 54, 20, 11, mode_button == 1 ? 31 : 23, 0, " Pause ",
                   mode_button == 1 ? 79 : 31);
    kit.FormButton(2, 66, 20, 11, mode_button == 2 ? 31 : 23, 0, "NonStop",
                   mode_button == 2 ? 79 : 31);
    // With no caption the track starts at column 0, and its 76 cells are the positions 1..76.
    kit.FormSlider(3, 0, 18, 76, position, 31, "", 79);
  };
  draw_controls();
  kit.MouseShow();

  while (true) {
    const auto key = machine.keyboard.Poll();
    if (key && key->code == 27) break;
    if (key && key->code == 13) {  // Enter: a line typed with the screen's own input
      screen.ScreenColours(15, 3);
      screen.Locate(25, 3);
      screen.Print("Type: ");
      const auto line = screen.Input(machine.keyboard, 40);
      // No line at all ends the demo, whereas an empty line is still reported.
      if (!line) break;
      kit.WinPrint(1, 40, 22, 63, "Typed \"" + *line + "\"");
    }
    int control = 0, activated = 0, value = 0;
    // One pass handles at most one activation; further clicks wait for the next pass.
    kit.FormEdit(control, activated, value);
    if (activated) {
      if (control == 3) position = value;
      if (control == 1 || control == 2) mode_button = control;
      draw_controls();
      // The trailing blanks wipe the end of a longer earlier message, as text is drawn only over
      // its own cells.
      const std::string what = "Control " + std::to_string(control) + " activated, value " +
                               std::to_string(value) + "    ";
      kit.WinPrint(1, 2, 22, 63, what);
    }
    // Waits a millisecond so that the polling loop doesn't keep the processor busy.
    machine.clock.WaitUntil(machine.clock.Nanos() + 1'000'000);
  }
  kit.MouseHide();
  screen.Leave();
  return 0;
}

}  // namespace

int main() { return pc::sdl::RunViewer({.program = "kit_demo", .title = "KITDEMO"}, &Demo); }
