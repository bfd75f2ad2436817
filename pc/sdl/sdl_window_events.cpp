/*
 * Drains SDL's event queue into state the program polls: a queue of keys, the mouse's place and
 * buttons, and the closed and redraw flags. Pump limits how often a busy loop reads, WaitAndPump
 * sleeps first, and both pass what they read through Handle.
 */
#include "pc/sdl/sdl_window_events.h"

#include <SDL2/SDL.h>

#include "pc/sdl/sdl_window_keys.h"

namespace pc::sdl {
namespace {

int ButtonBit(uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return mouse_buttons::kLeft;
    case SDL_BUTTON_RIGHT:
      return mouse_buttons::kRight;
    case SDL_BUTTON_MIDDLE:
      return mouse_buttons::kMiddle;
    default:
      return 0;
  }
}

}  // namespace

void SdlEvents::Pump(bool now) {
  if (!window_.video_available()) return;
  const uint64_t ms = SDL_GetTicks64();
  // pumped_ lets the first call through whatever the clock shows. After a read at 100 ms, calls at
  // 101 to 103 return here and one at 104 reads again.
  if (!now && pumped_ && ms - last_pump_ms_ < kPumpIntervalMs) return;
  pumped_ = true;
  last_pump_ms_ = ms;
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
}

void SdlEvents::WaitAndPump(int timeout_ms) {
  if (!window_.video_available()) return;
  // With a null event SDL leaves what arrived in its queue, so the Pump below still finds it; true
  // gets it past the interval.
  SDL_WaitEventTimeout(nullptr, timeout_ms);
  Pump(true);
}

std::optional<Key> SdlEvents::TakeKey() {
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void SdlEvents::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      window_.Hide();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        closed_ = true;
        window_.Hide();
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        window_.Invalidate();
        redraw_ = true;
      }
      break;
    case SDL_KEYDOWN:
      if (IsFullscreenToggle(event.key.keysym.sym, event.key.keysym.mod)) {
        // Auto-repeat of a held key is swallowed here, else the window would flip back and forth.
        if (event.key.repeat == 0) window_.ToggleFullscreen();
        redraw_ = true;
      } else if (IsScaleModeToggle(event.key.keysym.sym, event.key.keysym.mod)) {
        if (event.key.repeat == 0) window_.ToggleScaleMode();
        redraw_ = true;
      } else if (const auto key = KeyFromKeysym(event.key.keysym.sym, event.key.keysym.mod)) {
        keys_.push_back(*key);
      }
      break;
    case SDL_TEXTINPUT:
      for (const Key key : KeysFromText(event.text.text)) keys_.push_back(key);
      break;
    case SDL_MOUSEMOTION:
      if (mouse_ != nullptr) {
        const ScreenPoint p = WindowToScreen(event.motion.x, event.motion.y, window_.View());
        mouse_->MoveTo(p.x, p.y);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (mouse_ != nullptr) {
        const ScreenPoint p = WindowToScreen(event.button.x, event.button.y, window_.View());
        // The move comes before the press or release, so the button acts where the click happened,
        // even if no motion event preceded it.
        mouse_->MoveTo(p.x, p.y);
        const int bit = ButtonBit(event.button.button);
        // Other buttons still move the pointer but press nothing.
        if (bit == 0) break;
        if (event.type == SDL_MOUSEBUTTONDOWN) {
          mouse_->Press(bit);
        } else {
          mouse_->Release(bit);
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace pc::sdl
