#include "pc/sdl/sdl_graphics_host.h"

#include <string>

#include "pc/clock.h"
#include "pc/console.h"
#include "pc/ports.h"
#include "pc/sdl/sdl_graphics_screen.h"
#include "pc/sdl/sdl_keyboard.h"
#include "pc/sdl/sdl_mouse.h"
#include "pc/sdl/sdl_speaker.h"
#include "pc/text_screen.h"
#include "pc/virtual/board.h"

namespace pc::sdl {

int RunViewer(std::string_view program_name, int /*argc*/, char** /*argv*/,
              int (*program)(pc::Machine&)) {
  MonotonicClock clock;
  Ports ports;
  SdlSpeaker speaker;
  virt::Board board(ports, clock, speaker);
  TextScreen text;  // the text mode: the programs print on the console there
  StdConsole console(false);

  SdlWindow window{std::string(program_name)};  // probes the display
  SdlEvents events(window);
  SdlGraphicsScreen screen(clock, speaker, window, events);
  SdlMouse mouse(screen);
  SdlKeyboard keyboard(screen);
  events.set_mouse(&mouse);
  screen.set_pointer(&mouse);

  Machine machine{clock, ports, keyboard, text, console};
  machine.graphics = &screen;
  machine.mouse = &mouse;
  const int status = program(machine);
  if (screen.active()) screen.Leave();
  return status;
}

}  // namespace pc::sdl
