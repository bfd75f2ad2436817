#pragma once

#include <cstdint>

#include "pc/graphics_screen.h"
#include "pc/sdl/sdl_window.h"
#include "pc/sdl/sdl_window_events.h"

namespace pc::sdl {

// The graphics screen shown in the SDL window: entering the mode opens the window,
// leaving it hides the window. Frames go to the window as GraphicsScreen paces them; a
// poll for input reads the window's events, a wait sleeps on them.
class SdlGraphicsScreen final : public GraphicsScreen {
 public:
  SdlGraphicsScreen(Clock& clock, Speaker& speaker, SdlWindow& window, SdlEvents& events);

  void Enter() override;
  void Leave() override;

  // Reads the window's pending events (waiting for none unless `now` is false); a lost
  // picture is shown again with the next frame.
  void Pump(bool now = false);
  SdlEvents& events() { return events_; }

 protected:
  void ShowFrame() override;
  void Sleep(int64_t nanos) override;
  void ReadInput() override { Pump(); }

 private:
  SdlWindow& window_;
  SdlEvents& events_;
};

}  // namespace pc::sdl
