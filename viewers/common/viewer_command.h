#pragma once

// The viewers' command line, as Linux tools take theirs (getopt_long: options anywhere,
// "--" ends them): -h/--help, --version, for a viewer that opens files, [FILE] with
// -r/--resolution N for it, and for the scope -t/--trigger. Anything else is refused with
// a line and status 1.

#include <optional>
#include <string>
#include <string_view>

namespace viewer {

struct CommandSyntax {
  std::string_view program;    // the name messages start with: "vocview"
  std::string_view version;    // what --version prints: "VOCVIEW 1.0"
  std::string_view help;       // what --help prints, line ends included
  bool takes_file;             // [FILE] and -r/--resolution N
  bool takes_trigger = false;  // -t/--trigger
};

// The Resolution -r accepts: a whole number in this range.
inline constexpr int kLeastResolution = 1;
inline constexpr int kMostResolution = 50;

struct ViewerCommand {
  // Set when the program ends at once with this status, after `out` went to standard
  // output and `err` to standard error (each empty or whole lines).
  std::optional<int> exit_status;
  std::string out;
  std::string err;
  std::optional<std::string> file;  // opened first, as if typed at the name prompt
  std::optional<int> resolution;    // answers the Resolution prompt for `file`
  bool trigger = false;             // -t/--trigger was given
};

// Reads argv[1..argc-1]; argv itself is left as it is.
ViewerCommand ParseViewerCommand(const CommandSyntax& syntax, int argc, const char* const* argv);

}  // namespace viewer
