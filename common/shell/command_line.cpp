#include "common/shell/command_line.h"

namespace shell {
namespace {

constexpr char kSwitchCharacter = '-';

}  // namespace

std::string FoldUpper(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

bool AsksForUsage(const pc::CommandLine& command_line) {
  for (const std::string& word : command_line.words) {
    if (word.find('?') != std::string::npos) return true;
    const std::string folded = FoldUpper(word);
    if (folded == "-H" || folded == "--HELP") return true;
  }
  return false;
}

bool AsksForVersion(const pc::CommandLine& command_line) {
  for (const std::string& word : command_line.words) {
    if (FoldUpper(word) == "--VERSION") return true;
  }
  return false;
}

std::array<std::string, 2> SplitWords(const pc::CommandLine& command_line) {
  const std::vector<std::string> words = SplitWords(command_line, 2);
  return {words[0], words[1]};
}

std::vector<std::string> SplitWords(const pc::CommandLine& command_line, int slot_count) {
  // slots[0] stands for the slot before the first, so that index 1 is the source.
  std::vector<std::string> slots(slot_count + 1);
  int index = 0;
  for (const std::string& word : command_line.words) {
    if (word.empty()) continue;
    if (index == slot_count) break;
    if (!slots[index].empty() && slots[index][0] == kSwitchCharacter) {
      slots[index] = word;
    } else {
      slots[++index] = word;
    }
  }
  slots.erase(slots.begin());
  return slots;
}

std::string DecimalText(long long value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

}  // namespace shell
