#include "pc/console.h"

#include <cstdio>

namespace pc {

bool StdConsole::Print(std::string_view text) {
  const size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
  // Written text may still sit in the buffer: only the flush tells whether it arrived.
  const bool flushed = std::fflush(stdout) == 0;
  return written == text.size() && flushed;
}

namespace {

// Leading and trailing blanks only place a text in its window.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void StdConsole::Message(std::string_view text) {
  text = Trimmed(text);
  if (!messages_to_stderr_ || text.empty()) return;
  if (!program_.empty()) std::fprintf(stderr, "%s: ", program_.c_str());
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  std::fflush(stderr);
}

void StdConsole::Error(std::string_view text) {
  if (messages_to_stderr_) {
    Message(text);
  } else if (!Trimmed(text).empty()) {
    errors_.emplace_back(Trimmed(text));
  }
}

void StdConsole::Note(std::string_view line) {
  if (!messages_to_stderr_) {
    notes_.emplace_back(line);
    return;
  }
  const std::string whole = std::string(line) + "\n";
  std::fwrite(whole.data(), 1, whole.size(), stderr);
  std::fflush(stderr);
}

}  // namespace pc
