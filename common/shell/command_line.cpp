/*
 * Turns names and numbers into screen text; plain range checks instead of toupper keep the folding
 * independent of the locale.
 */
#include "common/shell/command_line.h"

namespace shell {
std::string FoldUpper(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

std::string DecimalText(long long value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

}  // namespace shell
