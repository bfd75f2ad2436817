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
  std::string_view help;       // what --help prints before kWindowHelp, line ends included
  bool takes_file;             // [FILE] and -r/--resolution N
  bool takes_trigger = false;  // -t/--trigger
};

// The window's own keys and VOC_SCALE, which both viewers' --help tell after their own.
inline constexpr std::string_view kWindowHelp =
    "\n"
    "Window keys:\n"
    "  F11, Alt+Enter  fullscreen, and back\n"
    "  Ctrl+F11        the sharp picture (4:3, as large as the window) or the integer\n"
    "                  one (whole multiples of 640 x 350), each in its own window size\n"
    "The window opens as large as fits the desktop; resized, it keeps the picture's\n"
    "shape with black bars. VOC_SCALE=integer starts with the integer picture,\n"
    "VOC_SCALE=sharp (the default) with the sharp one.\n";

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
