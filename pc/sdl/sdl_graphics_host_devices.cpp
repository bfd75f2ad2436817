#include "pc/sdl/sdl_graphics_host_devices.h"

#include <SDL2/SDL_timer.h>

namespace pc::sdl {

SdlGraphicsScreen::SdlGraphicsScreen(Clock& clock, Speaker& speaker, SdlWindow& window)
    : GraphicsScreen(clock, speaker), window_(window) {
  set_has_display(window.video_available());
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

void SdlGraphicsScreen::Present() {
  if (!window_.shown()) return;
  window_.Present(*this, mouse_);
  shown_changes_ = changes();
  shown_pointer_ = PointerNow();
  last_present_ms_ = SDL_GetTicks64();
  redraw_pending_ = false;
}

void SdlGraphicsScreen::PresentIfDue(bool redraw) {
  redraw_pending_ = redraw_pending_ || redraw;
  if (!redraw_pending_ && changes() == shown_changes_ && PointerNow() == shown_pointer_) return;
  if (SDL_GetTicks64() - last_present_ms_ < kFrameMs) return;
  Present();
}

SdlGraphicsScreen::Pointer SdlGraphicsScreen::PointerNow() const {
  if (mouse_ == nullptr || !mouse_->visible()) return {};
  return Pointer{true, mouse_->x(), mouse_->y(), mouse_->shape()};
}

std::optional<Key> SdlKeyboard::PollNow() {
  events_.Pump();
  screen_.PresentIfDue(events_.TakeRedraw());
  if (events_.closed()) return Key::Char(keys::kEsc);
  return events_.TakeKey();
}

std::optional<Key> SdlKeyboard::Wait() {
  screen_.Present();
  while (true) {
    events_.Pump(true);
    if (events_.closed()) return std::nullopt;
    if (const auto key = events_.TakeKey()) return key;
    if (!screen_.active()) return std::nullopt;  // no window: no key can come
    if (events_.TakeRedraw()) screen_.Present();
    events_.WaitAndPump(static_cast<int>(SdlGraphicsScreen::kFrameMs));
    if (events_.TakeRedraw()) screen_.Present();
  }
}

void SdlMouse::Update() {
  events_.Pump();
  screen_.PresentIfDue(events_.TakeRedraw());
}

}  // namespace pc::sdl
