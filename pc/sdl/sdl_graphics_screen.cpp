#include "pc/sdl/sdl_graphics_screen.h"

#include <SDL2/SDL.h>
#include <errno.h>

#include <algorithm>
#include <string>

#include "pc/console.h"

namespace pc::sdl {

SdlGraphicsScreen::SdlGraphicsScreen(Clock& clock, Speaker& speaker, SdlWindow& window,
                                     SdlEvents& events)
    : GraphicsScreen(clock, speaker), window_(window), events_(events) {
  set_display_type(window.video_available() ? kVgaClass : kNoDisplay);
}

void SdlGraphicsScreen::Enter() {
  if (!window_.Open()) {
    // The program then leaves by its own way out, as from a closed window.
    WriteErrorLine(program_invocation_short_name,
                   std::string("no window could be opened: ") + SDL_GetError());
    events_.MarkClosed();
  }
  GraphicsScreen::Enter();
  Present();
}

void SdlGraphicsScreen::Leave() {
  GraphicsScreen::Leave();
  window_.Hide();
}

void SdlGraphicsScreen::Pump(bool now) {
  events_.Pump(now);
  if (events_.TakeRedraw()) Expose();
}

void SdlGraphicsScreen::ShowFrame() { window_.Present(*this, pointer()); }

void SdlGraphicsScreen::Sleep(int64_t nanos) {
  // Whole milliseconds, rounded up: a frame due in 0.3 ms must not make a busy loop.
  const int64_t ms = (nanos + 999'999) / 1'000'000;
  events_.WaitAndPump(static_cast<int>(std::max<int64_t>(ms, 1)));
  if (events_.TakeRedraw()) Expose();
}

}  // namespace pc::sdl
