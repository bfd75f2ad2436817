#pragma once

#include <SDL2/SDL_keycode.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

namespace pc::sdl {

// The BIOS key of a key press, for the keys that give no text: Enter, Esc, Backspace,
// Tab, the function keys (with Shift, Ctrl or Alt), the cursor block and the keypad's
// cursor keys while Num Lock is off, and Ctrl with a letter (codes 1..26). Keys that
// type a character give nothing here; their character comes as text (KeysFromText).
std::optional<Key> KeyFromKeysym(SDL_Keycode sym, uint16_t modifiers);

// Whether a key press switches the window between windowed and fullscreen (F11 alone, or
// Alt+Enter as in DOS emulators) instead of reaching the program.
bool IsFullscreenToggle(SDL_Keycode sym, uint16_t modifiers);

// Whether a key press switches the picture between the sharp and the integer scaling
// (Ctrl+F11) instead of reaching the program.
bool IsScaleModeToggle(SDL_Keycode sym, uint16_t modifiers);

// The keys of typed UTF-8 text: each code point as its code page 437 character; code
// points that code page 437 lacks are dropped.
std::vector<Key> KeysFromText(std::string_view utf8);

}  // namespace pc::sdl
