#include "pc/sdl/sdl_graphics_host_devices.h"

#include <algorithm>

namespace pc::sdl {
namespace {

// The longest sleep of a key wait between two looks at the window: events wake it
// earlier, so this only bounds how late a closed window is noticed.
constexpr int64_t kWaitSliceNanos = 250'000'000;

// Reads the window's pending events; a lost picture is shown again with the next frame.
void Pump(SdlEvents& events, SdlGraphicsScreen& screen, bool now = false) {
  events.Pump(now);
  if (events.TakeRedraw()) screen.Expose();
}

}  // namespace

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

void SdlGraphicsScreen::ShowFrame() { window_.Present(*this, pointer()); }

void SdlGraphicsScreen::Sleep(int64_t nanos) {
  // Whole milliseconds, rounded up: a frame due in 0.3 ms must not make a busy loop.
  const int64_t ms = (nanos + 999'999) / 1'000'000;
  events_.WaitAndPump(static_cast<int>(std::max<int64_t>(ms, 1)));
  if (events_.TakeRedraw()) Expose();
}

std::optional<Key> SdlKeyboard::Poll() {
  Pump(events_, screen_);
  screen_.PresentIfDue();
  if (events_.closed()) return Key::Char(keys::kEsc);
  return events_.TakeKey();
}

std::optional<Key> SdlKeyboard::Wait() {
  while (true) {
    Pump(events_, screen_, true);
    if (events_.closed()) return std::nullopt;
    if (const auto key = events_.TakeKey()) return key;
    if (!screen_.active()) return std::nullopt;  // no window: no key can come
    screen_.WaitForInput(kWaitSliceNanos);
  }
}

void SdlMouse::Update() {
  Pump(events_, screen_);
  screen_.PresentIfDue();
}

}  // namespace pc::sdl
