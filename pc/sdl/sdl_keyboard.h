#pragma once

#include <optional>

#include "pc/keyboard.h"
#include "pc/sdl/sdl_graphics_screen.h"

namespace pc::sdl {

// The keyboard of the SDL window. Once the window is closed, Poll() gives Esc every time
// and Wait() gives nothing, so the programs leave by their own way out.
class SdlKeyboard final : public Keyboard {
 public:
  explicit SdlKeyboard(SdlGraphicsScreen& screen) : screen_(screen) {}

  std::optional<Key> Poll() override;
  std::optional<Key> Wait() override;

 private:
  SdlGraphicsScreen& screen_;
};

}  // namespace pc::sdl
