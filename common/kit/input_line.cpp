/*
 * Edits one fixed-width text in place, a key at a time. RulesOf unpacks option bits into rules,
 * Accept filters and folds each typed character by them, and Edit either types the result, deletes
 * or moves the edit position. Every change keeps the text's length, since that length is the
 * width. The line holds references to the caller's text and rules, so both must outlive it; insert
 * mode also belongs to the caller and lasts from one line to the next.
 */
#include "common/kit/input_line.h"

#include <algorithm>
#include <array>

#include "common/kit/kit.h"

namespace kit::text {
namespace {

// The keys the ExitKeys bits name, in bit order.
constexpr std::array<pc::Key, 15> kExitKeyList = {
    pc::Key::Extended(pc::keys::kF1),       pc::Key::Extended(pc::keys::kF1 + 1),
    pc::Key::Extended(pc::keys::kF1 + 2),   pc::Key::Extended(pc::keys::kF1 + 3),
    pc::Key::Extended(pc::keys::kF1 + 4),   pc::Key::Extended(pc::keys::kF1 + 5),
    pc::Key::Extended(pc::keys::kF1 + 6),   pc::Key::Extended(pc::keys::kF1 + 7),
    pc::Key::Extended(pc::keys::kF1 + 8),   pc::Key::Extended(pc::keys::kF1 + 9),
    pc::Key::Extended(pc::keys::kPgUp),     pc::Key::Extended(pc::keys::kPgDn),
    pc::Key::Extended(pc::keys::kShiftTab), pc::Key::Char(pc::keys::kTab),
    pc::Key::Char(pc::keys::kEsc),
};

bool IsLetter(uint8_t ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

// The class bit of a character, 0 for one outside every class.
int ClassOf(uint8_t ch) {
  if (IsLetter(ch) || ch == ' ') return kClassLetters;
  if (ch >= '0' && ch <= '9') return kClassDigits;
  if (ch == '.' || ch == '+' || ch == '-') return kClassSigns;
  return 0;
}

// Codes 32 and up are characters of code page 437; 127 is the delete control.
bool IsPrintable(uint8_t ch) { return ch >= 32 && ch != 127; }

}  // namespace

// A class bit set here means that class is refused, and it counts only together with
// kRefuseClasses. So 0x012 (kRefuseClasses and kClassLetters) takes digits and signs but refuses
// letters and the blank.
InputRules RulesOf(int edit_options, std::string_view allowed) {
  return {.upper_case = (edit_options & kUpperCase) != 0,
          .by_class = (edit_options & kRefuseClasses) != 0,
          .classes = edit_options & (kClassLetters | kClassDigits | kClassSigns),
          .allowed = std::string(allowed)};
}

std::optional<uint8_t> Accept(const InputRules& rules, uint8_t ch) {
  if (!IsPrintable(ch)) return std::nullopt;
  // Folding comes before the class and allowed tests, so with upper_case an allowed set must hold
  // capitals: 'a' is looked up as 'A'.
  if (rules.upper_case && ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
  if (rules.by_class) {
    const int class_bit = ClassOf(ch);
    // A character outside the three classes, such as '/', is refused whichever bits are set.
    if (class_bit == 0 || (rules.classes & class_bit) != 0) return std::nullopt;
  }
  if (!rules.allowed.empty() && rules.allowed.find(static_cast<char>(ch)) == std::string::npos) {
    return std::nullopt;
  }
  return ch;
}

int ExitKeyIndex(pc::Key key) {
  const auto* found = std::find(kExitKeyList.begin(), kExitKeyList.end(), key);
  return found == kExitKeyList.end() ? -1 : static_cast<int>(found - kExitKeyList.begin());
}

InputLine::InputLine(std::string& text, int cursor, const InputRules& rules)
    : text_(text), cursor_(std::clamp(cursor, 0, static_cast<int>(text.size()))), rules_(rules) {}

void InputLine::Edit(pc::Key key, bool& insert_mode) {
  if (!key.extended()) {
    if (key.code == pc::keys::kBackspace) {
      // Stepping back first makes this remove the character left of the edit position; at 0 there
      // is none.
      if (cursor_ > 0) RemoveAt(--cursor_);
    } else if (const std::optional<uint8_t> ch = Accept(rules_, key.code)) {
      Type(*ch, insert_mode);
    }
    return;
  }
  switch (key.scan) {
    case pc::keys::kLeft:
      cursor_ = std::max(cursor_ - 1, 0);
      break;
    case pc::keys::kRight:
      // Right stops on the last character, while typing or End can reach the width itself.
      if (cursor_ < width() - 1) ++cursor_;
      break;
    case pc::keys::kHome:
      cursor_ = 0;
      break;
    case pc::keys::kEnd: {
      // Just after the last character that is not a blank.
      const size_t last = text_.find_last_not_of(' ');
      cursor_ = last == std::string::npos ? 0 : static_cast<int>(last) + 1;
      break;
    }
    case pc::keys::kDelete:
      if (cursor_ < width()) RemoveAt(cursor_);
      break;
    case pc::keys::kInsert:
      insert_mode = !insert_mode;
      break;
    default:
      break;
  }
}

void InputLine::Type(uint8_t ch, bool insert_mode) {
  if (cursor_ >= width()) return;  // the line is full: nothing is overwritten
  if (insert_mode) {
    // The rest moves right; its last character falls off the end.
    std::copy_backward(text_.begin() + cursor_, text_.end() - 1, text_.end());
  }
  // With "ABCD" and position 1, typing X gives "AXBC" in insert mode and "AXCD" otherwise; both
  // leave the position at 2.
  text_[cursor_++] = static_cast<char>(ch);
}

void InputLine::RemoveAt(int index) {
  // The blank added at the end restores the width: removing index 1 of "ABCD" leaves "ACD ".
  text_.erase(static_cast<size_t>(index), 1);
  text_.push_back(' ');
}

}  // namespace kit::text
