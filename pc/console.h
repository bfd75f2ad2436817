#pragma once

#include <string>
#include <string_view>

namespace pc {

// Plain output: what DOS would have written on the plain text screen (usage lines), and
// the one-line messages that pipe mode also gives on standard error.
class Console {
 public:
  virtual ~Console() = default;
  // Plain text to standard output, as given (the caller adds line ends).
  virtual void Print(std::string_view text) = 0;
  // A message the program shows in its window; written as one line to standard error
  // in pipe mode, where nothing is drawn.
  virtual void Message(std::string_view text) = 0;
};

// Standard output and, when `messages_to_stderr`, standard error.
class StdConsole final : public Console {
 public:
  explicit StdConsole(bool messages_to_stderr) : messages_to_stderr_(messages_to_stderr) {}
  void Print(std::string_view text) override;
  void Message(std::string_view text) override;

 private:
  bool messages_to_stderr_;
};

}  // namespace pc
