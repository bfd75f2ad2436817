/*
 * Pumps window events, then presents a due frame, per update.
 */
#include "pc/sdl/sdl_mouse.h"

namespace pc::sdl {

void SdlMouse::Update() {
  screen_.Pump();
  screen_.PresentIfDue();
}

}  // namespace pc::sdl
