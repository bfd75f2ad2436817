#pragma once

// The editing of one input line of fixed width: which characters it takes, and what
// each editing key does to the text and the edit position.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc/keyboard.h"

namespace kit::text {

// What a line takes, from its EditOptions and its allowed set.
struct InputRules {
  bool upper_case = false;
  bool by_class = false;  // only the classes whose bit is clear in `classes` are taken
  int classes = 0;
  std::string allowed;  // not empty: only these characters (after folding)
};
InputRules RulesOf(int edit_options, std::string_view allowed);

// The character as the line stores it (folded), or nothing when the line refuses it.
std::optional<uint8_t> Accept(const InputRules& rules, uint8_t ch);

// The place of `key` in the list the ExitKeys bits name (F1..F10, PgUp, PgDn, Shift-Tab,
// Tab, Esc), or -1 for a key not in it.
int ExitKeyIndex(pc::Key key);

// Edits a text in place; the text keeps its length, which is the width of the line. The
// edit position runs from 0 to the width: at the width the line is full and typing is
// refused.
class InputLine {
 public:
  InputLine(std::string& text, int cursor, const InputRules& rules);

  // Applies one editing key (characters, Left, Right, Home, End, Backspace, Delete,
  // Insert); keys that do not edit are passed over.
  void Edit(pc::Key key, bool& insert_mode);
  int cursor() const { return cursor_; }

 private:
  int width() const { return static_cast<int>(text_.size()); }
  void Type(uint8_t ch, bool insert_mode);
  void RemoveAt(int index);

  std::string& text_;
  int cursor_;
  const InputRules& rules_;
};

}  // namespace kit::text
