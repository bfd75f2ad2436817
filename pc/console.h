#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pc {

// Plain output: what DOS would have written on the plain text screen (usage lines), and
// the one-line messages that pipe mode also gives on standard error.
class Console {
 public:
  virtual ~Console() = default;
  // Plain text to standard output, as given (the caller adds line ends). False when it
  // could not all be written (a full disk, a closed pipe), so the program can say so.
  virtual bool Print(std::string_view text) = 0;
  // A message the program shows in its window; written as one line to standard error
  // in pipe mode, where nothing is drawn.
  virtual void Message(std::string_view text) = 0;
  // A message that tells of a failure: shown like Message, and, where the window it
  // stood in is gone when the program ends, given again on standard error then.
  virtual void Error(std::string_view text) { Message(text); }
  // A line for standard error as it stands (the caller names the program where it
  // should), whatever the mode: a run's summary, "Try 'vocgain --help'.". Where a
  // window is shown, it waits until the terminal is given back.
  virtual void Note(std::string_view line) { static_cast<void>(line); }
};

// "program: text" and a newline to standard error in one write (no prefix for an empty
// program name).
void WriteErrorLine(std::string_view program, std::string_view text);

// Standard output and, when `messages_to_stderr`, standard error, each line starting
// with "program: " when a program name is given. Otherwise the errors are held until
// TakeErrors(), for the host to give once the terminal is back.
class StdConsole final : public Console {
 public:
  explicit StdConsole(bool messages_to_stderr, std::string program = {})
      : messages_to_stderr_(messages_to_stderr), program_(std::move(program)) {}
  bool Print(std::string_view text) override;
  void Message(std::string_view text) override;
  void Error(std::string_view text) override;
  void Note(std::string_view line) override;
  std::vector<std::string> TakeErrors() { return std::exchange(errors_, {}); }
  // The notes held while the window was shown, for after the errors.
  std::vector<std::string> TakeNotes() { return std::exchange(notes_, {}); }

 private:
  bool messages_to_stderr_;
  std::string program_;
  std::vector<std::string> errors_;
  std::vector<std::string> notes_;
};

}  // namespace pc
