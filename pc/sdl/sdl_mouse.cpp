/*
 * Brings the mouse up to date through the screen's input poll, which SdlKeyboard::Poll() shares.
 */
#include "pc/sdl/sdl_mouse.h"

namespace pc::sdl {

void SdlMouse::Update() { screen_.PollInput(); }

}  // namespace pc::sdl
