#include "common/shell/command_line.h"

namespace shell {
namespace {

constexpr char kSwitchCharacter = '-';

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string FoldUpper(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

bool AsksForUsage(std::string_view command_line) {
  if (command_line.find('?') != std::string_view::npos) return true;
  size_t start = 0;
  while (start < command_line.size()) {
    while (start < command_line.size() && IsBlank(command_line[start])) ++start;
    size_t end = start;
    while (end < command_line.size() && !IsBlank(command_line[end])) ++end;
    std::string word = FoldUpper(command_line.substr(start, end - start));
    if (word == "--HELP") return true;
    start = end;
  }
  return false;
}

std::array<std::string, 2> SplitWords(std::string_view command_line) {
  const std::vector<std::string> words = SplitWords(command_line, 2);
  return {words[0], words[1]};
}

std::vector<std::string> SplitWords(std::string_view command_line, int slot_count) {
  // slots[0] stands for the slot before the first, so that index 1 is the source.
  std::vector<std::string> slots(slot_count + 1);
  int index = 0;
  bool in_word = false;
  for (const char c : command_line) {
    if (IsBlank(c)) {
      in_word = false;
      continue;
    }
    if (!in_word) {
      if (index == slot_count) break;
      if (!slots[index].empty() && slots[index][0] == kSwitchCharacter) {
        slots[index].clear();
      } else {
        ++index;
      }
      in_word = true;
    }
    slots[index] += c;
  }
  slots.erase(slots.begin());
  return slots;
}

std::string DecimalText(long long value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

}  // namespace shell
