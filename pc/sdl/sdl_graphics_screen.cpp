#include "pc/sdl/sdl_graphics_screen.h"

#include <algorithm>

namespace pc::sdl {

SdlGraphicsScreen::SdlGraphicsScreen(Clock& clock, Speaker& speaker, SdlWindow& window,
                                     SdlEvents& events)
    : GraphicsScreen(clock, speaker), window_(window), events_(events) {
  set_display_type(window.video_available() ? kVgaClass : kNoDisplay);
}

void SdlGraphicsScreen::Enter() {
  window_.Open();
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
