#include "pc/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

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

void WriteErrorLine(std::string_view program, std::string_view text) {
  std::string line;
  if (!program.empty()) line.append(program).append(": ");
  line.append(text).push_back('\n');
  // One write for the whole line, so that programs sharing a stderr never mix their lines;
  // a stderr that is gone loses the line, and nothing else.
  std::fflush(stderr);
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t put = write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    done += static_cast<size_t>(put);
  }
}

void StdConsole::Message(std::string_view text) {
  text = Trimmed(text);
  if (!messages_to_stderr_ || text.empty()) return;
  WriteErrorLine(program_, text);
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
  WriteErrorLine({}, line);
}

}  // namespace pc
