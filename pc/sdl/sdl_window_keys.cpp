/*
 * Translates SDL key symbols and typed UTF-8 into BIOS keys and recognises the combinations the
 * window keeps for itself. The functions hold no state and work on their arguments alone. A plain
 * character key yields nothing as a key press because its character arrives as text; answering it
 * in both places would enter it twice.
 */
#include "pc/sdl/sdl_window_keys.h"

#include "pc/fonts/cp437_unicode.h"

namespace pc::sdl {
namespace {

struct CursorKey {
  SDL_Keycode sym;
  SDL_Keycode keypad;  // the same key on the keypad, Num Lock off
  uint8_t scan;
};
constexpr CursorKey kCursorKeys[] = {
    {SDLK_HOME, SDLK_KP_7, keys::kHome},     {SDLK_UP, SDLK_KP_8, keys::kUp},
    {SDLK_PAGEUP, SDLK_KP_9, keys::kPgUp},   {SDLK_LEFT, SDLK_KP_4, keys::kLeft},
    {SDLK_RIGHT, SDLK_KP_6, keys::kRight},   {SDLK_END, SDLK_KP_1, keys::kEnd},
    {SDLK_DOWN, SDLK_KP_2, keys::kDown},     {SDLK_PAGEDOWN, SDLK_KP_3, keys::kPgDn},
    {SDLK_INSERT, SDLK_KP_0, keys::kInsert}, {SDLK_DELETE, SDLK_KP_PERIOD, keys::kDelete},
};

// F11 and F12 have code ranges of their own, since their codes do not follow on from F10: F10 is
// 68 but F11 is 133. With several modifiers held, Shift wins over Ctrl and Ctrl over Alt. For
// example, Shift+F12 has index 11, so i is 1 and the result is kShiftF11 + 1.
uint8_t FunctionKey(int index, uint16_t modifiers) {  // index 0 for F1
  if (index >= 10) {
    const int i = index - 10;
    if (modifiers & KMOD_SHIFT) return static_cast<uint8_t>(keys::kShiftF11 + i);
    if (modifiers & KMOD_CTRL) return static_cast<uint8_t>(keys::kCtrlF11 + i);
    if (modifiers & KMOD_ALT) return static_cast<uint8_t>(keys::kAltF11 + i);
    return static_cast<uint8_t>(keys::kF11 + i);
  }
  if (modifiers & KMOD_SHIFT) return static_cast<uint8_t>(keys::kShiftF1 + index);
  if (modifiers & KMOD_CTRL) return static_cast<uint8_t>(keys::kCtrlF1 + index);
  if (modifiers & KMOD_ALT) return static_cast<uint8_t>(keys::kAltF1 + index);
  return static_cast<uint8_t>(keys::kF1 + index);
}

}  // namespace

bool IsFullscreenToggle(SDL_Keycode sym, uint16_t modifiers) {
  // Num Lock and Caps Lock are left out of the mask, so a lock that happens to be on does not
  // disable the shortcut.
  const bool other = (modifiers & (KMOD_SHIFT | KMOD_CTRL | KMOD_GUI)) != 0;
  if (sym == SDLK_F11) return !other && (modifiers & KMOD_ALT) == 0;
  return (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0 && !other;
}

bool IsScaleModeToggle(SDL_Keycode sym, uint16_t modifiers) {
  const bool other = (modifiers & (KMOD_SHIFT | KMOD_ALT | KMOD_GUI)) != 0;
  return sym == SDLK_F11 && (modifiers & KMOD_CTRL) != 0 && !other;
}

std::optional<Key> KeyFromKeysym(SDL_Keycode sym, uint16_t modifiers) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Char(keys::kEnter);
    case SDLK_ESCAPE:
      return Key::Char(keys::kEsc);
    case SDLK_BACKSPACE:
      return Key::Char(keys::kBackspace);
    case SDLK_TAB:
      return (modifiers & KMOD_SHIFT) ? Key::Extended(keys::kShiftTab) : Key::Char(keys::kTab);
    default:
      break;
  }
  // SDL numbers F1 to F12 consecutively, which makes the subtraction a valid index from 0 to 11.
  if (sym >= SDLK_F1 && sym <= SDLK_F12) {
    return Key::Extended(FunctionKey(static_cast<int>(sym - SDLK_F1), modifiers));
  }
  for (const CursorKey& key : kCursorKeys) {
    // With Num Lock on, a keypad key falls through to the end and its digit comes as text.
    if (sym == key.sym || (sym == key.keypad && !(modifiers & KMOD_NUM))) {
      return Key::Extended(key.scan);
    }
  }
  // SDL's letter symbols are the lower-case ASCII codes, so Ctrl+C gives 99 - 97 + 1 = 3.
  if ((modifiers & KMOD_CTRL) && !(modifiers & KMOD_ALT) && sym >= SDLK_a && sym <= SDLK_z) {
    return Key::Char(static_cast<uint8_t>(sym - SDLK_a + 1));
  }
  return std::nullopt;
}

std::vector<Key> KeysFromText(std::string_view utf8) {
  std::vector<Key> out;
  size_t at = 0;
  while (at < utf8.size()) {
    const auto lead = static_cast<uint8_t>(utf8[at]);
    // The lead byte tells the sequence length, and the mask below strips its length bits. For é,
    // the bytes C3 A9, the length is 2, C3 & 1F leaves 3, and 3 << 6 | 29 gives E9.
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A sequence cut short ends the loop, keeping the keys already decoded; going on would read
    // past the end of the text.
    if (at + length > utf8.size()) break;
    char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
      code_point = code_point << 6 | (static_cast<uint8_t>(utf8[at + i]) & 0x3F);
    }
    at += length;
    if (code_point < 0x20 || code_point == 0x7F) continue;  // control codes come as keys
    if (const auto ch = fonts::UnicodeToCp437(code_point)) out.push_back(Key::Char(*ch));
  }
  return out;
}

}  // namespace pc::sdl
