#include "pc/console.h"

#include <cstdio>

namespace pc {

void StdConsole::Print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void StdConsole::Message(std::string_view text) {
  if (!messages_to_stderr_) return;
  // Leading and trailing blanks only place a text in its window.
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  std::fflush(stderr);
}

}  // namespace pc
