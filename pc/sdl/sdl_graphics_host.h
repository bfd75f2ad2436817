#pragma once

#include <functional>
#include <string_view>

#include "pc/machine.h"

namespace pc::sdl {

// A viewer's name in messages ("vocview") and its window's title ("VOCVIEW").
struct ViewerNames {
  std::string_view program;
  std::string_view title;
};

// Runs a viewer program on the real host and returns its exit status. Builds the
// machine: the monotonic clock, the ports with the virtual board (PIT, port 61h) and the
// SDL speaker, a plain text screen with a console whose messages go to standard error as
// "program: text", and the SDL graphics screen, keyboard and mouse (machine.graphics and
// machine.mouse).
//
// The display is probed at start: without one (SDL video fails, no DISPLAY) the screen
// reports no display, with SDL's reason, so the kit gives DisplayType 0 and the program
// gives its monitor message. The window opens when the program enters the graphics mode
// and is hidden when it leaves it. Closing the window ends the program by its own way
// out: from then on Keyboard::Wait() gives nothing and Poll() gives Esc. SIGINT, SIGTERM
// and SIGHUP do the same (SDL's own handlers are off); once the program has left and the
// window is gone, the process ends by that signal.
int RunViewer(const ViewerNames& names, const std::function<int(Machine&)>& program);

}  // namespace pc::sdl
