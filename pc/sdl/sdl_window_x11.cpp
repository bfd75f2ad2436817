/*
 * Turns X11 trouble into one line of text: a startup failure becomes a returned string, while
 * errors after the handlers are installed end the process from inside Xlib's callbacks.
 */
#include "pc/sdl/sdl_window_x11.h"

#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "pc/console.h"

namespace pc::sdl {
namespace {

[[noreturn]] void End(const std::string& cause) {
  // _exit skips the stdio flush and the exit handlers, so buffered output has to be written out
  // here.
  std::fflush(nullptr);
  WriteErrorLine(program_invocation_short_name, cause);
  _exit(1);
}

int OnXError(Display* display, XErrorEvent* event) {
  char text[128] = "";
  XGetErrorText(display, event->error_code, text, sizeof text);
  End(std::string("the window is gone (X error: ") + text + ")");
}

int OnXIoError(Display* display) {
  const char* name = display != nullptr ? DisplayString(display) : nullptr;
  End(std::string("lost the connection to the X server") +
      (name != nullptr && *name != '\0' ? std::string(" ") + name : std::string()));
}

}  // namespace

std::string X11Failure(const std::string& sdl_error) {
  const char* name = XDisplayName(nullptr);
  if (name == nullptr || *name == '\0') return "DISPLAY is empty";
  // A trial connection tells the cases apart: if the display opens, the cause lies elsewhere and
  // SDL's text stands.
  if (Display* display = XOpenDisplay(nullptr)) {
    XCloseDisplay(display);
    return sdl_error;
  }
  return std::string("cannot open the X display \"") + name + "\"";
}

void EndOnX11Errors() {
  const char* driver = SDL_GetCurrentVideoDriver();
  // The driver is null while SDL video is not initialised; Xlib's handlers are then left alone.
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  // Process-wide: ServerTakes in x11_picture.cpp swaps this handler out briefly and puts it back.
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXIoError);
}

}  // namespace pc::sdl
