#pragma once

#include <string>

namespace pc::sdl {

// Why SDL's X11 backend did not start, which SDL itself tells only as "not available":
// the X display DISPLAY names cannot be opened (or is named by nothing), else SDL's own
// `sdl_error`.
std::string X11Failure(const std::string& sdl_error);

// On SDL's X11 backend: an X error or a lost connection to the X server (the window
// destroyed, or the program's connection killed, by another X client) ends the program
// with one line on standard error, "PROGRAM: CAUSE", and exit status 1, in place of
// Xlib's report. Called once SDL's video has started (SDL puts its own handlers in then).
void EndOnX11Errors();

}  // namespace pc::sdl
