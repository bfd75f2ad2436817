#pragma once

// Test support for the text kit: a patterned screen, key scripts with named keys, and
// screens and keyboards that record what the kit did with them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/headless/scripted_keyboard.h"
#include "pc/keyboard.h"
#include "pc/text_screen.h"

namespace kit::testing {

// Every cell different from its neighbours in character and attribute.
inline void FillPattern(pc::TextScreen& screen) {
  for (int row = 0; row < pc::TextScreen::kRows; ++row) {
    for (int column = 0; column < pc::TextScreen::kColumns; ++column) {
      screen.Put(column, row,
                 {static_cast<uint8_t>('!' + (row * 7 + column) % 90),
                  static_cast<uint8_t>(1 + (row + column) % 0x7E)});
    }
  }
}

// Positions of the screens that differ, "column,row" each.
inline std::vector<std::string> Differences(const pc::TextScreen& a, const pc::TextScreen& b) {
  std::vector<std::string> differ;
  for (int row = 0; row < pc::TextScreen::kRows; ++row) {
    for (int column = 0; column < pc::TextScreen::kColumns; ++column) {
      if (a.Get(column, row) != b.Get(column, row)) {
        differ.push_back(std::to_string(column) + "," + std::to_string(row));
      }
    }
  }
  return differ;
}

// Keys from a script: characters as they stand, and named keys in braces ("{Left}").
inline std::vector<pc::Key> Keys(std::string_view script) {
  struct Named {
    std::string_view name;
    pc::Key key;
  };
  static constexpr Named kNamed[] = {
      {"Left", pc::Key::Extended(pc::keys::kLeft)},
      {"Right", pc::Key::Extended(pc::keys::kRight)},
      {"Home", pc::Key::Extended(pc::keys::kHome)},
      {"End", pc::Key::Extended(pc::keys::kEnd)},
      {"Up", pc::Key::Extended(pc::keys::kUp)},
      {"Down", pc::Key::Extended(pc::keys::kDown)},
      {"Del", pc::Key::Extended(pc::keys::kDelete)},
      {"Ins", pc::Key::Extended(pc::keys::kInsert)},
      {"PgUp", pc::Key::Extended(pc::keys::kPgUp)},
      {"PgDn", pc::Key::Extended(pc::keys::kPgDn)},
      {"F1", pc::Key::Extended(pc::keys::kF1)},
      {"F2", pc::Key::Extended(pc::keys::kF1 + 1)},
      {"STab", pc::Key::Extended(pc::keys::kShiftTab)},
  };
  std::vector<pc::Key> keys;
  for (size_t at = 0; at < script.size(); ++at) {
    if (script[at] == '{') {
      const size_t end = script.find('}', at);
      const std::string_view name = script.substr(at + 1, end - at - 1);
      for (const Named& named : kNamed) {
        if (named.name == name) keys.push_back(named.key);
      }
      at = end;
    } else {
      keys.push_back(pc::Key::Char(static_cast<uint8_t>(script[at])));
    }
  }
  return keys;
}

inline void Press(pc::headless::ScriptedKeyboard& keyboard, std::string_view script) {
  for (const pc::Key key : Keys(script)) keyboard.Press(key);
}

// A text screen that counts the calls a backend would act on.
class CountingScreen final : public pc::TextScreen {
 public:
  void Activate() override { ++activations; }
  void Show() override { ++shows; }
  int activations = 0;
  int shows = 0;
};

// Scripted keys; at each wait it notes where the screen's cursor stood and whether it
// was visible.
class CursorWatchingKeyboard final : public pc::Keyboard {
 public:
  struct Seen {
    int column;
    int row;
    bool visible;
    bool operator==(const Seen&) const = default;
  };
  CursorWatchingKeyboard(const pc::TextScreen& screen, std::string_view script) : screen_(screen) {
    Press(keys_, script);
  }
  std::optional<pc::Key> Poll() override { return keys_.Poll(); }
  std::optional<pc::Key> Wait() override {
    seen.push_back({screen_.cursor_column(), screen_.cursor_row(), screen_.cursor_visible()});
    return keys_.Wait();
  }
  std::vector<Seen> seen;

 private:
  const pc::TextScreen& screen_;
  pc::headless::ScriptedKeyboard keys_;
};

}  // namespace kit::testing
