#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/sdl/sdl_window.h"

union SDL_Event;

namespace pc::sdl {

// Reads SDL's events for the window: key presses and typed text become BIOS keys in a
// queue, mouse motion and buttons go to the mouse in screen pixels, and closing the
// window (or SIGINT, which SDL turns into a quit) marks it closed for good.
class SdlEvents {
 public:
  explicit SdlEvents(SdlWindow& window) : window_(window) {}

  void set_mouse(Mouse* mouse) { mouse_ = mouse; }

  // How often a program that polls in a busy loop reads the window's events: a quarter
  // of a frame, well below what a key press or a drag can be seen to wait; each read asks
  // the display server.
  static constexpr uint64_t kPumpIntervalMs = 4;
  // Reads what is pending, at most once every kPumpIntervalMs unless `now` is true; the
  // calls in between cost only a clock read.
  void Pump(bool now = false);
  // Sleeps until an event comes or `timeout_ms` has passed, then reads what is pending.
  void WaitAndPump(int timeout_ms);

  std::optional<Key> TakeKey();
  void DropKeys() { keys_.clear(); }
  bool closed() const { return closed_; }
  // A window that could not be made counts as one closed.
  void MarkClosed() { closed_ = true; }
  // The picture must be drawn again (exposed, resized, fullscreen switched).
  bool TakeRedraw() {
    const bool redraw = redraw_;
    redraw_ = false;
    return redraw;
  }

 private:
  void Handle(const SDL_Event& event);

  SdlWindow& window_;
  Mouse* mouse_ = nullptr;
  std::deque<Key> keys_;
  bool closed_ = false;
  bool redraw_ = false;
  uint64_t last_pump_ms_ = 0;
  bool pumped_ = false;
};

}  // namespace pc::sdl
