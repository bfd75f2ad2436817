#include "pc/sdl/sdl_keyboard.h"

#include "pc/stop_signal.h"

namespace pc::sdl {
namespace {

// The longest sleep of a key wait between two looks at the window: events wake it
// earlier, so this only bounds how late a closed window is noticed.
constexpr int64_t kWaitSliceNanos = 250'000'000;

}  // namespace

bool SdlKeyboard::Ended() const { return screen_.events().closed() || PendingStopSignal() != 0; }

std::optional<Key> SdlKeyboard::Poll() {
  screen_.PollInput();
  if (Ended()) return Key::Char(keys::kEsc);
  return screen_.events().TakeKey();
}

void SdlKeyboard::DropTyped() {
  screen_.Pump(true);
  screen_.events().DropKeys();
}

std::optional<Key> SdlKeyboard::Wait() {
  while (true) {
    screen_.Pump(true);
    if (Ended()) return std::nullopt;
    if (const auto key = screen_.events().TakeKey()) return key;
    if (!screen_.active()) return std::nullopt;  // no window: no key can come
    screen_.WaitForInput(kWaitSliceNanos);
  }
}

}  // namespace pc::sdl
