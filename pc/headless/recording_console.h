#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pc/console.h"

namespace pc::headless {

// Lines a console was given, in order. The last of none is a failure with a message (an
// exception the test reports), not a read past the end.
class RecordedLines {
 public:
  explicit RecordedLines(const char* what) : what_(what) {}

  const std::string& back() const {
    if (lines_.empty()) throw std::logic_error(std::string("the program gave no ") + what_);
    return lines_.back();
  }
  bool empty() const { return lines_.empty(); }
  size_t size() const { return lines_.size(); }
  const std::string& operator[](size_t i) const { return lines_.at(i); }
  auto begin() const { return lines_.begin(); }
  auto end() const { return lines_.end(); }
  void Add(std::string_view line) { lines_.emplace_back(line); }
  void clear() { lines_.clear(); }
  bool operator==(const std::vector<std::string>& lines) const { return lines_ == lines; }

 private:
  const char* what_;
  std::vector<std::string> lines_;
};

// Keeps what a program printed and the messages it gave, for tests to read.
class RecordingConsole final : public Console {
 public:
  bool Print(std::string_view text) override {
    printed += text;
    return true;
  }
  void Message(std::string_view text) override { messages.Add(text); }
  void Error(std::string_view text) override {
    messages.Add(text);
    errors.Add(text);
  }
  void Note(std::string_view line) override { notes.emplace_back(line); }

  std::string printed;
  RecordedLines messages{"message"};  // every message, errors included
  RecordedLines errors{"error"};
  std::vector<std::string> notes;  // the lines given as they stand
};

}  // namespace pc::headless
