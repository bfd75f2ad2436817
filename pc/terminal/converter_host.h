#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pc/command_line.h"
#include "pc/console.h"
#include "pc/function_ref.h"
#include "pc/machine.h"

namespace pc::terminal {

// The real machine a converter runs on. With a terminal on standard input it draws in
// that terminal and plays the speaker through the sound output; otherwise (pipe mode) the
// keys come from standard input, nothing is drawn or heard, and messages go to standard
// error. Destroying the host gives the terminal back as it was.
class ConverterHost {
 public:
  // Null, with `*error` set to a line for standard error, when the terminal is smaller
  // than 80 x 24 or cannot be used; nothing has reached it then. A `plain_tool` host
  // needs no terminal: nothing is drawn, no key is read, messages go to standard error.
  static std::unique_ptr<ConverterHost> Create(std::string_view program_name, std::string* error,
                                               bool plain_tool = false);
  ~ConverterHost();
  ConverterHost(const ConverterHost&) = delete;
  ConverterHost& operator=(const ConverterHost&) = delete;

  Machine& machine();
  // The console, whose held errors main gives once the terminal is back.
  StdConsole& console();

 private:
  struct Parts;
  explicit ConverterHost(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

// A converter's main(): reads the command line once through `read_command_line`, which
// says whether the run needs the window, builds the host, runs `program` on its machine,
// gives the terminal back and returns the program's status. A terminal too small is
// reported on standard error with a status of 1; an error that escapes the reading or the
// program ("out of memory" among them) with a status of 2. Without the window (help, a
// refused line, a plain tool run) the host is a plain one and no terminal is looked at.
int RunConverter(std::string_view name, FunctionRef<bool()> read_command_line,
                 FunctionRef<int(Machine&)> program);

}  // namespace pc::terminal
