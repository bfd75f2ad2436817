#include "pc/sdl/sdl_keyboard.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <csignal>

#include "pc/headless/fake_clock.h"
#include "pc/sdl/sdl_graphics_screen.h"
#include "pc/speaker.h"
#include "pc/stop_signal.h"

// Under LeakSanitizer: SDL's video driver ends with allocations of the libraries SDL
// loads and unloads itself (D-Bus, EGL), which LeakSanitizer cannot trace to a module.
// This program's tests still run under AddressSanitizer; every other test checks leaks.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)

namespace pc::sdl {
namespace {

// A window of SDL's offscreen driver: real SDL events, no display needed.
class SdlKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!window_.video_available()) GTEST_SKIP() << "SDL's offscreen video driver is missing";
    screen_.Enter();
  }
  void TearDown() override {
    if (screen_.active()) screen_.Leave();
    NoteStopSignal(0);
  }

  static SdlWindow& OffscreenWindow() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    static SdlWindow window("TEST");
    return window;
  }

  // A key typed into the window: a key press SDL reports for it.
  void Press(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = window_.id();
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
  }
  void CloseWindow() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = window_.id();
    SDL_PushEvent(&event);
  }

  headless::FakeClock clock_;
  SilentSpeaker speaker_;
  SdlWindow& window_ = OffscreenWindow();
  SdlEvents events_{window_};
  SdlGraphicsScreen screen_{clock_, speaker_, window_, events_};
  SdlKeyboard keyboard_{screen_};
};

// Keys the window has had and nobody read are dropped, those still in SDL's queue too;
// a key typed after that is read.
TEST_F(SdlKeyboardTest, DroppingTypedKeysTakesEveryEventSoFar) {
  Press(SDLK_F1);
  Press(SDLK_F2);
  keyboard_.DropTyped();
  EXPECT_EQ(keyboard_.Poll(), std::nullopt);
  Press(SDLK_F3);
  SDL_Delay(SdlEvents::kPumpIntervalMs + 1);  // the events are read at most this often
  EXPECT_EQ(keyboard_.Poll(), Key::Extended(61));
}

// Once the window is closed, or a stop signal came, every poll gives Esc and every wait
// gives nothing, keys typed before included: the programs leave by their own way out.
TEST_F(SdlKeyboardTest, AClosedWindowOrAStopSignalGivesEscAtPollsAndNothingAtWaits) {
  for (const bool by_signal : {false, true}) {
    SCOPED_TRACE(by_signal);
    Press(SDLK_F1);
    SDL_Delay(SdlEvents::kPumpIntervalMs + 1);
    const std::optional<Key> before = keyboard_.Poll();
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(*before, Key::Extended(59));
    Press(SDLK_F2);
    if (by_signal) {
      NoteStopSignal(SIGTERM);
    } else {
      CloseWindow();
    }
    SDL_Delay(SdlEvents::kPumpIntervalMs + 1);  // the events are read at most this often
    for (int i = 0; i < 3; ++i) EXPECT_EQ(keyboard_.Poll(), Key::Char(keys::kEsc)) << i;
    EXPECT_EQ(keyboard_.Wait(), std::nullopt);
    EXPECT_EQ(keyboard_.Wait(), std::nullopt);
    if (!by_signal) break;  // a closed window stays closed
  }
}

}  // namespace
}  // namespace pc::sdl
