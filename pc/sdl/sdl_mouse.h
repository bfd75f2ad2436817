#pragma once

#include "pc/mouse.h"
#include "pc/sdl/sdl_graphics_screen.h"

namespace pc::sdl {

// The mouse of the SDL window: each query reads SDL's pending events first.
class SdlMouse final : public Mouse {
 public:
  explicit SdlMouse(SdlGraphicsScreen& screen) : screen_(screen) {}

 protected:
  void Update() override;

 private:
  SdlGraphicsScreen& screen_;
};

}  // namespace pc::sdl
