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
// leaving it hides the window. While the program draws, the frame is shown at most
// about 60 times a second; Present() shows it at once (before every wait).
class SdlGraphicsScreen final : public GraphicsScreen {
 public:
  static constexpr uint64_t kFrameMs = 16;

  SdlGraphicsScreen(Clock& clock, Speaker& speaker, SdlWindow& window);

  void set_mouse(const Mouse* mouse) { mouse_ = mouse; }

  void Enter() override;
  void Leave() override;
  void Present() override;
  // Shows the frame if it changed (or must be redrawn) and a frame time has passed.
  void PresentIfDue(bool redraw = false);

 protected:
  void Changed() override { PresentIfDue(); }

 private:
  // The pointer as last shown: a change of it needs a new frame as well.
  struct Pointer {
    bool visible = false;
    int x = 0;
    int y = 0;
    int shape = 0;
    bool operator==(const Pointer&) const = default;
  };
  Pointer PointerNow() const;

  SdlWindow& window_;
  const Mouse* mouse_ = nullptr;
  Pointer shown_pointer_;
  uint64_t shown_changes_ = 0;
  uint64_t last_present_ms_ = 0;
  bool redraw_pending_ = false;
};

// The keyboard of the SDL window. Once the window is closed, Poll() gives Esc every time
// and Wait() gives nothing, so the programs leave by their own way out.
class SdlKeyboard final : public Keyboard {
 public:
  SdlKeyboard(SdlEvents& events, SdlGraphicsScreen& screen) : events_(events), screen_(screen) {}

  std::optional<Key> PollNow() override;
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
