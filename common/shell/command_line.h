#pragma once

// The converters' command line: folded to upper case, "?" asks for the usage line, and
// up to two words become the source and target names.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// a to z folded to A to Z; nothing else changes.
std::string FoldUpper(std::string_view text);

// A "?" anywhere, or the word "--help", asks for the usage line.
bool AsksForUsage(std::string_view command_line);

// Splits into the two word slots. Blanks and tabs separate words; a third word and all
// after it are ignored. A word beginning with the switch character "-" in the first slot
// is replaced by the word after it, so leading switches are skipped while another word
// follows; one in the second place, or the only word, is kept as a name.
std::array<std::string, 2> SplitWords(std::string_view command_line);
// The same splitting into `slot_count` slots (the mixer takes three names).
std::vector<std::string> SplitWords(std::string_view command_line, int slot_count);

// Numbers on screen: one leading blank for 0 and above, a minus sign otherwise.
std::string DecimalText(long long value);

}  // namespace shell
