#include "pc/sdl/sdl_graphics_host.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "pc/clock.h"
#include "pc/console.h"
#include "pc/ports.h"
#include "pc/sdl/sdl_graphics_screen.h"
#include "pc/sdl/sdl_keyboard.h"
#include "pc/sdl/sdl_mouse.h"
#include "pc/sdl/sdl_speaker.h"
#include "pc/sdl/viewer_signals.h"
#include "pc/stop_signal.h"
#include "pc/text_screen.h"
#include "pc/virtual/board.h"

namespace pc::sdl {
namespace {

// Why no window can open, for the monitor message.
std::string NoDisplayCause(const SdlWindow& window) {
  std::string cause = window.video_failure();
  if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr) {
    cause = "neither DISPLAY nor WAYLAND_DISPLAY is set" + (cause.empty() ? "" : "; " + cause);
  }
  return cause;
}

int RunOnHost(const ViewerNames& names, const std::function<int(Machine&)>& program) {
  MonotonicClock clock;
  Ports ports;
  SdlSpeaker speaker;
  virt::Board board(ports, clock, speaker);
  TextScreen text;  // the text mode: the programs' messages go to the console there
  StdConsole console(true, std::string(names.program));

  SdlWindow window{std::string(names.title)};  // probes the display
  SdlEvents events(window);
  SdlGraphicsScreen screen(clock, speaker, window, events);
  if (!window.video_available()) screen.set_no_display_cause(NoDisplayCause(window));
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

}  // namespace

int RunViewer(const ViewerNames& names, const std::function<int(Machine&)>& program) {
  // The viewers handle the stop signals themselves: SDL would turn them into a quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  int status = 1;
  {
    const ViewerSignals signals;
    try {
      status = RunOnHost(names, program);
    } catch (const std::bad_alloc&) {
      WriteErrorLine(names.program, "out of memory");
    } catch (const std::exception& failure) {
      WriteErrorLine(names.program, failure.what());
    }
  }
  // The window is gone: the signal that stopped the program ends it now.
  if (const int signal = PendingStopSignal(); signal != 0) {
    EndBySignal(signal);
  }
  return status;
}

}  // namespace pc::sdl
