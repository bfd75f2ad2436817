#pragma once

#include <string>
#include <vector>

#include "pc/console.h"

namespace pc::headless {

// Keeps what a program printed and the messages it gave, for tests to read.
class RecordingConsole final : public Console {
 public:
  bool Print(std::string_view text) override {
    printed += text;
    return true;
  }
  void Message(std::string_view text) override { messages.emplace_back(text); }
  void Error(std::string_view text) override {
    messages.emplace_back(text);
    errors.emplace_back(text);
  }
  void Note(std::string_view line) override { notes.emplace_back(line); }

  std::string printed;
  std::vector<std::string> messages;  // every message, errors included
  std::vector<std::string> errors;
  std::vector<std::string> notes;  // the lines given as they stand
};

}  // namespace pc::headless
