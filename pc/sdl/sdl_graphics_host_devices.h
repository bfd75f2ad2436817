#pragma once

#include <cstdint>
#include <optional>

#include "pc/graphics_screen.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/sdl/sdl_window.h"
#include "pc/sdl/sdl_window_events.h"

namespace pc::sdl {

// The graphics screen shown in the SDL window: entering the mode opens the window,
// leaving it hides the window. Frames go to the window as GraphicsScreen paces them; a
// wait for input sleeps on the window's events.
class SdlGraphicsScreen final : public GraphicsScreen {
 public:
  SdlGraphicsScreen(Clock& clock, Speaker& speaker, SdlWindow& window, SdlEvents& events);

  void Enter() override;
  void Leave() override;

 protected:
  void ShowFrame() override;
  void Sleep(int64_t nanos) override;

 private:
  SdlWindow& window_;
  SdlEvents& events_;
};

// The keyboard of the SDL window. Once the window is closed, Poll() gives Esc every time
// and Wait() gives nothing, so the programs leave by their own way out.
class SdlKeyboard final : public Keyboard {
 public:
  SdlKeyboard(SdlEvents& events, SdlGraphicsScreen& screen) : events_(events), screen_(screen) {}

  std::optional<Key> Poll() override;
  std::optional<Key> Wait() override;

 private:
  SdlEvents& events_;
  SdlGraphicsScreen& screen_;
};

// The mouse of the SDL window: each query reads SDL's pending events first.
class SdlMouse final : public Mouse {
 public:
  SdlMouse(SdlEvents& events, SdlGraphicsScreen& screen) : events_(events), screen_(screen) {}

 protected:
  void Update() override;

 private:
  SdlEvents& events_;
  SdlGraphicsScreen& screen_;
};

}  // namespace pc::sdl
