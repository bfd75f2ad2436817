#pragma once

// The converters' command line: "?" (or -h, --help) asks for the usage line, --version
// for the version, and up to two words become the source and target names.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "pc/command_line.h"

namespace shell {

// a to z folded to A to Z; nothing else changes.
std::string FoldUpper(std::string_view text);

// A "?" in any word, or the word "-h" or "--help", asks for the usage line.
bool AsksForUsage(const pc::CommandLine& command_line);
// The word "--version" asks for the program's name and version.
bool AsksForVersion(const pc::CommandLine& command_line);

// The two word slots. A third word and all after it are ignored. A word beginning with
// the switch character "-" in the first slot is replaced by the word after it, so leading
// switches are skipped while another word follows; one in the second place, or the only
// word, is kept as a name.
std::array<std::string, 2> SplitWords(const pc::CommandLine& command_line);
// The same splitting into `slot_count` slots (the mixer takes three names).
std::vector<std::string> SplitWords(const pc::CommandLine& command_line, int slot_count);

// Numbers on screen: one leading blank for 0 and above, a minus sign otherwise.
std::string DecimalText(long long value);

}  // namespace shell
