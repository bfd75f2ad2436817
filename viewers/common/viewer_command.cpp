/*
 * Turns a viewer's argument vector into a ViewerCommand, with CommandSyntax deciding which options
 * and operands are accepted. Options are gathered in a getopt_long loop, then help and version are
 * answered, and last the operands are checked. Nothing is printed here: refusals come back as text
 * in err, help and version as text in out, each with an exit status. The parse works through
 * getopt's global variables, so two calls must not run at the same time.
 */
#include "viewers/common/viewer_command.h"

#include <getopt.h>

#include <charconv>
#include <vector>

namespace viewer {
namespace {

// Lies above the range of a char, so the switch cannot confuse it with an option letter, ':' or
// '?'.
constexpr int kVersionOption = 1000;  // --version has no short form

std::string TryHelp(std::string_view program) {
  return "Try '" + std::string(program) + " --help'.\n";
}

// Starts from a new ViewerCommand, so options gathered before the error are dropped.
ViewerCommand Refused(const CommandSyntax& syntax, const std::string& line, bool try_help) {
  ViewerCommand command;
  command.exit_status = 1;
  command.err = std::string(syntax.program) + ": " + line + "\n";
  if (try_help) command.err += TryHelp(syntax.program);
  return command;
}

// The whole text must be the number: "64k" stops at the k and is refused, as are a leading space
// or '+', an empty text and a value too large for int.
std::optional<int> ResolutionOf(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  if (value < kLeastResolution || value > kMostResolution) return std::nullopt;
  return value;
}

}  // namespace

ViewerCommand ParseViewerCommand(const CommandSyntax& syntax, int argc, const char* const* argv) {
  // getopt_long permutes the array it is given: it gets a copy, and starts afresh.
  std::vector<std::string> words(argv, argv + argc);
  std::vector<char*> args;
  args.reserve(words.size() + 1);
  // These pointers lead into words, which must not grow or shrink from here on.
  for (std::string& word : words) args.push_back(word.data());
  args.push_back(nullptr);
  std::vector<option> long_options = {{"help", no_argument, nullptr, 'h'},
                                      {"version", no_argument, nullptr, kVersionOption}};
  // The leading ":" reports a missing argument apart from an unknown option.
  std::string short_options = ":h";
  if (syntax.takes_file) {
    long_options.push_back({"resolution", required_argument, nullptr, 'r'});
    short_options += "r:";
  }
  if (syntax.takes_trigger) {
    long_options.push_back({"trigger", no_argument, nullptr, 't'});
    short_options += "t";
  }
  long_options.push_back({nullptr, 0, nullptr, 0});
  // In GNU getopt 0 also resets its hidden scanning state, which 1 would not do.
  optind = 0;
  opterr = 0;
  ViewerCommand command;
  bool help = false;
  bool version = false;
  for (;;) {
    const int c =
        getopt_long(argc, args.data(), short_options.c_str(), long_options.data(), nullptr);
    if (c == -1) break;
    // The word getopt looked at last, for messages about it.
    const std::string word = optind > 0 && optind <= argc ? args[optind - 1] : "";
    switch (c) {
      case 'h':
        help = true;
        break;
      case kVersionOption:
        version = true;
        break;
      case 't':
        command.trigger = true;
        break;
      case 'r':
        // A repeated option overwrites the earlier value, so the last one counts.
        command.resolution = ResolutionOf(optarg);
        if (!command.resolution) {
          return Refused(syntax,
                         "the Resolution must be a whole number from " +
                             std::to_string(kLeastResolution) + " to " +
                             std::to_string(kMostResolution) + ", not '" + optarg + "'",
                         false);
        }
        break;
      case ':':
        return Refused(syntax,
                       word.starts_with("--") ? "option '" + word + "' requires an argument"
                                              : "option requires an argument -- '" +
                                                    std::string(1, static_cast<char>(optopt)) + "'",
                       true);
      default:
        // A known long option given a value it does not take ("--trigger=yes").
        if (word.starts_with("--") && optopt != 0) {
          return Refused(
              syntax, "option '" + word.substr(0, word.find('=')) + "' doesn't allow an argument",
              true);
        }
        return Refused(
            syntax,
            word.starts_with("--") || optopt == 0
                ? "unrecognized option '" + word + "'"
                : "invalid option -- '" + std::string(1, static_cast<char>(optopt)) + "'",
            true);
    }
  }
  // Help wins over version, and both over operand errors; a bad option has already returned from
  // the loop.
  if (help) {
    command.exit_status = 0;
    command.out = std::string(syntax.help) + std::string(kWindowHelp);
    return command;
  }
  if (version) {
    command.exit_status = 0;
    command.out = std::string(syntax.version) + "\n";
    return command;
  }
  // getopt has by now moved the options ahead of the operands. With takes_file, operands "a b"
  // make a the file and refuse b; without it, a is refused.
  int operand = optind;
  if (syntax.takes_file && operand < argc) command.file = args[operand++];
  if (operand < argc) {
    return Refused(syntax, "extra operand '" + std::string(args[operand]) + "'", true);
  }
  // Can be judged only now, since the file may follow the option.
  if (command.resolution && !command.file) {
    return Refused(syntax, "--resolution is given for a FILE, and no FILE was named", true);
  }
  return command;
}

}  // namespace viewer
