#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pc {

// The words a program was started with. The shell has already split them: each argument
// is one word, blanks inside it included, so a quoted name stays one name.
struct CommandLine {
  std::vector<std::string> words;
  std::string program;  // argv[0], the path the program was started by; may be empty

  CommandLine() = default;
  explicit CommandLine(std::vector<std::string> arguments) : words(std::move(arguments)) {}
  // A command tail typed as one text, as DOS gave it: words split at blanks and tabs.
  explicit CommandLine(std::string_view tail);
  explicit CommandLine(const std::string& tail) : CommandLine(std::string_view(tail)) {}
  explicit CommandLine(const char* tail) : CommandLine(std::string_view(tail)) {}

  static CommandLine FromArguments(int argc, char** argv) {
    CommandLine line(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (argc > 0 && argv[0] != nullptr) line.program = argv[0];
    return line;
  }
  bool empty() const { return words.empty(); }
};

inline CommandLine::CommandLine(std::string_view tail) {
  size_t at = 0;
  while (at < tail.size()) {
    const size_t start = tail.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    const size_t end = std::min(tail.find_first_of(" \t", start), tail.size());
    words.emplace_back(tail.substr(start, end - start));
    at = end;
  }
}

}  // namespace pc
