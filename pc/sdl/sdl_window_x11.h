#pragma once

namespace pc::sdl {

// On SDL's X11 backend: an X error or a lost connection to the X server (the window
// destroyed, or the program's connection killed, by another X client) ends the program
// with one line on standard error, "PROGRAM: CAUSE", and exit status 1, in place of
// Xlib's report. Called once SDL's video has started (SDL puts its own handlers in then).
void EndOnX11Errors();

}  // namespace pc::sdl
