#pragma once

#include <optional>

#include "pc/keyboard.h"
#include "pc/sdl/sdl_graphics_screen.h"

namespace pc::sdl {

// The keyboard of the SDL window. Once the window is closed, or a stop signal came,
// Poll() gives Esc every time and Wait() gives nothing, so the programs leave by their
// own way out.
class SdlKeyboard final : public Keyboard {
 public:
  explicit SdlKeyboard(SdlGraphicsScreen& screen) : screen_(screen) {}

  std::optional<Key> Poll() override;
  std::optional<Key> Wait() override;
  // Drops the keys of every event the window has had so far.
  void DropTyped() override;

 private:
  bool Ended() const;

  SdlGraphicsScreen& screen_;
};

}  // namespace pc::sdl
