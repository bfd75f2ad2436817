/*
 * Checks the key and text translation through direct calls, without opening a window or feeding
 * events through SDL. Two tests walk tables of key symbol and modifiers, one for the resulting
 * BIOS key and one for the window's shortcuts; the third decodes a short UTF-8 string. Expected
 * codes are written mostly as plain numbers, so a wrong constant in the keys namespace shows up as
 * a failure instead of matching itself.
 */
#include "pc/sdl/sdl_window_keys.h"

#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

namespace pc::sdl {
namespace {

TEST(SdlWindowKeysTest, KeysymsAndModifiersGiveBiosKeys) {
  struct Case {
    SDL_Keycode sym;
    uint16_t modifiers;
    std::optional<Key> key;
  };
  // The function key rows sample both ends of a range where they can: 59 and 68 for F1 and F10
  // alone, 84 and 93 with Shift. Rows that add Num Lock or Caps Lock show that locks leave the
  // code unchanged, and left and right modifiers both appear because either must count.
  const Case cases[] = {
      {SDLK_RETURN, 0, Key::Char(13)},
      {SDLK_KP_ENTER, KMOD_NUM, Key::Char(13)},
      {SDLK_ESCAPE, 0, Key::Char(27)},
      {SDLK_BACKSPACE, 0, Key::Char(8)},
      {SDLK_TAB, 0, Key::Char(9)},
      {SDLK_TAB, KMOD_LSHIFT, Key::Extended(15)},
      {SDLK_F1, 0, Key::Extended(59)},
      {SDLK_F4, 0, Key::Extended(62)},
      {SDLK_F10, 0, Key::Extended(68)},
      {SDLK_F1, KMOD_LSHIFT, Key::Extended(84)},
      {SDLK_F2, KMOD_RSHIFT, Key::Extended(85)},
      {SDLK_F3, KMOD_LSHIFT | KMOD_NUM, Key::Extended(86)},
      {SDLK_F4, KMOD_LSHIFT | KMOD_CAPS, Key::Extended(87)},
      {SDLK_F10, KMOD_LSHIFT, Key::Extended(93)},
      {SDLK_F1, KMOD_LCTRL, Key::Extended(94)},
      {SDLK_F1, KMOD_LALT, Key::Extended(104)},
      {SDLK_F11, 0, Key::Extended(133)},
      {SDLK_F12, KMOD_LSHIFT, Key::Extended(136)},
      {SDLK_UP, 0, Key::Extended(72)},
      {SDLK_DOWN, 0, Key::Extended(80)},
      {SDLK_LEFT, 0, Key::Extended(75)},
      {SDLK_RIGHT, 0, Key::Extended(77)},
      {SDLK_HOME, 0, Key::Extended(71)},
      {SDLK_END, 0, Key::Extended(79)},
      {SDLK_PAGEUP, 0, Key::Extended(73)},
      {SDLK_PAGEDOWN, 0, Key::Extended(81)},
      {SDLK_INSERT, 0, Key::Extended(82)},
      {SDLK_DELETE, 0, Key::Extended(83)},
      {SDLK_KP_8, 0, Key::Extended(72)},    // Num Lock off: the keypad's cursor keys
      {SDLK_KP_8, KMOD_NUM, std::nullopt},  // on: the digit comes as text
      {SDLK_a, KMOD_LCTRL, Key::Char(1)},
      {SDLK_z, KMOD_RCTRL, Key::Char(26)},
      {SDLK_a, 0, std::nullopt},  // characters come as text
      {SDLK_SPACE, 0, std::nullopt},
      {SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
  };
  for (const Case& c : cases) {
    // The key name and modifiers in the message identify the failing row, which the shared line
    // number cannot.
    EXPECT_EQ(KeyFromKeysym(c.sym, c.modifiers), c.key)
        << SDL_GetKeyName(c.sym) << " mod " << c.modifiers;
  }
}

TEST(SdlWindowKeysTest, HostKeysSwitchFullscreenOrScalingOtherFormsReachTheProgram) {
  // kProgram means only that neither shortcut claims the press; what key it then becomes is not
  // checked here.
  enum Host { kProgram, kFullscreen, kScaling };
  struct Case {
    SDL_Keycode sym;
    uint16_t modifiers;
    Host host;
  };
  // Near misses matter as much as hits: an extra Shift, Ctrl or Alt must hand the key back to the
  // program, while Num Lock must not.
  const Case cases[] = {
      {SDLK_F11, KMOD_NONE, kFullscreen},
      {SDLK_F11, KMOD_NUM, kFullscreen},
      {SDLK_RETURN, KMOD_LALT, kFullscreen},
      {SDLK_KP_ENTER, KMOD_RALT, kFullscreen},
      {SDLK_F11, KMOD_LCTRL, kScaling},
      {SDLK_F11, KMOD_RCTRL | KMOD_NUM, kScaling},
      {SDLK_F11, KMOD_LCTRL | KMOD_LSHIFT, kProgram},
      {SDLK_F11, KMOD_LCTRL | KMOD_LALT, kProgram},
      {SDLK_F12, KMOD_LCTRL, kProgram},
      {SDLK_F11, KMOD_LSHIFT, kProgram},
      {SDLK_F11, KMOD_LALT, kProgram},
      {SDLK_RETURN, KMOD_NONE, kProgram},
      {SDLK_RETURN, KMOD_LALT | KMOD_LCTRL, kProgram},
      {SDLK_F10, KMOD_NONE, kProgram},
  };
  for (const Case& c : cases) {
    const bool fullscreen = IsFullscreenToggle(c.sym, c.modifiers);
    const bool scaling = IsScaleModeToggle(c.sym, c.modifiers);
    // Both functions are checked on each row, so a press claimed by the two at once fails as well.
    EXPECT_EQ(fullscreen, c.host == kFullscreen) << SDL_GetKeyName(c.sym) << " mod " << c.modifiers;
    EXPECT_EQ(scaling, c.host == kScaling) << SDL_GetKeyName(c.sym) << " mod " << c.modifiers;
  }
}

TEST(SdlWindowKeysTest, TypedTextBecomesCodePage437Characters) {
  // Seven code points go in and six keys come out: the euro sign has no place in code page 437, so
  // the exclamation mark directly follows the block. The string covers sequences of one, two and
  // three bytes.
  const auto keys = KeysFromText("aZ \xC3\xA9\xE2\x96\x88\xE2\x82\xAC!");  // é, full block, euro
  const std::vector<Key> expected = {Key::Char('a'),  Key::Char('Z'),  Key::Char(' '),
                                     Key::Char(0x82), Key::Char(0xDB), Key::Char('!')};
  EXPECT_EQ(keys, expected);
  // E2 announces three bytes but only two are there, so no key may come out.
  EXPECT_TRUE(KeysFromText("\xE2\x96").empty());  // cut short
}

}  // namespace
}  // namespace pc::sdl
