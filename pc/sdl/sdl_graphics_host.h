#pragma once

#include <string_view>

#include "pc/machine.h"

namespace pc::sdl {

// Runs a viewer program on the real host and returns its exit status. Builds the
// machine: the monotonic clock, the ports with the virtual board (PIT, port 61h) and the
// SDL speaker, a plain text screen with the standard console for the text mode, and the
// SDL graphics screen, keyboard and mouse (machine.graphics and machine.mouse).
//
// The display is probed at start: without one (SDL video fails, no DISPLAY) the screen
// reports no display, so the kit gives DisplayType 0 and the program prints its monitor
// message on standard output. The window, titled `program_name`, opens when the program
// enters the graphics mode and is hidden when it leaves it. Closing the window ends the
// program by its own way out: from then on Keyboard::Wait() gives nothing and Poll()
// gives Esc.
int RunViewer(std::string_view program_name, int argc, char** argv, int (*program)(pc::Machine&));

}  // namespace pc::sdl
