#pragma once

// The converters' options, parsed with getopt_long as GNU tools parse theirs: anywhere
// on the line, "--" ends them, "--rate=8000" and "--rate 8000" alike. A setting given as
// an option (or --batch) makes a converter a plain command-line tool: no window, no keys.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/command_line.h"

namespace shell {

// One of a converter's setting options.
struct SettingOption {
  const char* long_name;        // "increase"
  char short_name;              // 'i'
  std::string_view value_name;  // "PERCENT"; empty for a flag (--batch)
  std::string_view help;        // what it does, for --help
  // The reason a value is refused ("the rate must be 4000 to 23000 Hz"), or empty; null
  // for a flag.
  std::string (*refusal)(std::string_view value);
};

// A flag that changes how a converter works without being its setting: given alone, it
// neither makes the run a plain tool nor stands for the setting ("--filter").
struct ModifierOption {
  const char* long_name;  // "filter"
  char short_name;        // 'f'
  std::string_view help;  // what it does, for --help
  // Given for a run in the window at a terminal, where the window has no room for it,
  // it is refused with this line; empty where the window takes it.
  std::string_view not_in_window{};
};

// What a converter's command line takes beyond the shared options.
struct OptionTable {
  std::string_view program{};  // "vocgain", as the executable is named
  std::string_view summary{};  // one line for --help: what the program does
  int name_count = 2;          // source(s) then target
  std::vector<SettingOption> settings{};
  std::vector<ModifierOption> modifiers{};
  std::vector<std::string_view> keys{};  // the window's keys, one line each, for --help
  std::string_view setting_example{};    // "-i 50": a setting option as a user gives it
};

struct Options {
  enum class Ask { kRun, kUsage, kHelp, kVersion, kRefused };
  Ask ask = Ask::kRun;
  std::string refusal;  // for kRefused: one line saying what is wrong
  bool quiet = false;
  bool no_clobber = false;  // -n: an existing target is left as it is
  // -t DIR: every name is a source, each written into DIR under its own last component.
  std::optional<std::string> target_directory;
  // A setting option or --batch was given: no window, no form, no prompt, no key.
  bool plain_tool = false;
  char setting = 0;                // the short name of the setting given, 0 for none
  std::string setting_value;       // its value as given
  std::vector<std::string> names;  // the words that are no options, in order
  std::string program_path;        // how the program was started: argv[0]
  std::string modifiers;           // the short names of the modifiers given

  bool HasModifier(char short_name) const {
    return modifiers.find(short_name) != std::string::npos;
  }

  // The setting's value as if typed into an entry of `cells` cells from its first one.
  std::string SettingEntry(size_t cells) const {
    std::string entry = setting_value;
    entry.resize(cells, ' ');
    return entry;
  }
};

// The reason a setting's value is refused when it is not what an entry of `cells` cells
// holds typed from its first one, in the characters `allowed`: `why`; else empty.
std::string EntryRefusal(std::string_view value, size_t cells, std::string_view allowed,
                         std::string_view why);

// The program as a command line names it to start it again: the path it was started by
// when that holds a slash (a shell would not find it on PATH otherwise), else `name`.
std::string ProgramToRepeat(std::string_view started_as, std::string_view name);

// What an option does once getopt_long has read it.
enum class OptionRole {
  kSetting,
  kModifier,
  kTargetDirectory,
  kNoClobber,
  kQuiet,
  kHelp,
  kVersion,
};

// One option of a converter's command line: getopt_long's strings, the --help line and
// the checks are all made from these rows.
struct OptionRow {
  int code;                     // the short letter, or a code above 255 for a long name only
  const char* long_name;        // "increase"
  std::string_view value_name;  // "PERCENT"; empty for a flag
  std::string_view help;        // its --help line
  OptionRole role;
  bool in_help = true;                       // false: taken (and refused with a reason) only
  const SettingOption* setting = nullptr;    // the row's setting, for kSetting
  const ModifierOption* modifier = nullptr;  // the row's modifier, for kModifier

  bool takes_value() const { return !value_name.empty(); }
};

// Every option the converter of `table` takes, in --help order: its settings, its
// modifiers, then the options every converter shares.
std::vector<OptionRow> OptionRows(const OptionTable& table);

// Two of the table's rows with one short letter or one long name (a setting that takes
// a shared option's letter, say), told in one line; empty for a sound table.
std::string OptionTableProblem(const OptionTable& table);

// Parses a copy of the words; the command line itself is left as it is. A program reads
// its command line once, at its start.
Options ParseOptions(const pc::CommandLine& command_line, const OptionTable& table);

// For a run in the window, the refusal of the first modifier given that the window has
// no room for; empty when there is none.
std::string_view NotInWindow(const Options& options, const OptionTable& table);

// True when the command line runs the converter in its window (the form, the keys);
// false for help, version, the usage line, a refused line and a plain tool run.
bool WantsWindow(const Options& options);

// The --help text: usage, options, keys, exit statuses and where the manual is.
std::string HelpText(const OptionTable& table, std::string_view usage);

// A word as a POSIX shell reads it back: as it stands when it holds only safe
// characters, else in single quotes.
std::string ShellQuoted(std::string_view word);

// "vocgain --increase 50 SPEECH.VOC LOUD.VOC": the command line that repeats a run,
// with "--" before the names when one of them starts with "-". `program` is quoted too.
std::string RepeatingCommand(std::string_view program, const std::vector<std::string>& setting,
                             const std::vector<std::string>& names);

}  // namespace shell
