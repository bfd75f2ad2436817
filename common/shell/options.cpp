/*
 * Turns a converter's command line into an Options value and writes the texts that go with it:
 * refusals, help and a command to repeat a run. One list of rows, built from the converter's table
 * and the shared options, drives the getopt_long tables, the lookup of what getopt returns and the
 * help, so the three agree. ParseOptions reads the options first, answers help, version and usage
 * next, and only then judges the names. Parsing goes through getopt's global variables, so two
 * parses must not run at the same time.
 */
#include "common/shell/options.h"

#include <getopt.h>

#include <cstdio>

#include "common/fileio/standard_stream.h"
#include "common/text/shown_name.h"

namespace shell {
namespace {

// Lies above every one-byte letter, so it cannot collide with a short option. Codes from 256 up
// are left out of getopt's short list and shown without a letter in the help.
constexpr int kVersionOption = 256;

// The options every converter takes besides its own, one row each.
constexpr OptionRow kSharedOptions[] = {
    {'t', "target-directory", "DIR", "write each SOURCE into DIR under its own name",
     OptionRole::kTargetDirectory},
    {'n', "no-clobber", "", "leave an existing target as it is (exit status 1)",
     OptionRole::kNoClobber},
    {'q', "quiet", "", "no summary line after the run", OptionRole::kQuiet},
    {'h', "help", "", "show this help and exit", OptionRole::kHelp},
    {kVersionOption, "version", "", "show the name and version and exit", OptionRole::kVersion},
};

// The result points into `rows` and is valid only as long as that vector lives unchanged.
const OptionRow* FindRow(const std::vector<OptionRow>& rows, int code) {
  for (const OptionRow& row : rows) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

// A word before "--" that starts with "-", holds `letter` among its letters and reads as
// a file name ("-dash.voc"): getopt takes it for options, but the user meant a name.
std::string DashedName(const pc::CommandLine& command_line, int letter) {
  for (const std::string& word : command_line.words) {
    if (word == "--") break;
    // Passes over a lone "-", a single option such as "-q", and long options.
    if (word.size() <= 2 || word[0] != '-' || word[1] == '-') continue;
    // The letter among those getopt took as options, before the name's point or slash.
    const size_t name_mark = word.find_first_of("./");
    if (name_mark == std::string::npos) continue;
    // For "-dash.voc" and 'd' the letter is at 1 and the point at 5, so the word is returned. A
    // letter that is absent gives npos, which is never below the mark.
    if (word.find(static_cast<char>(letter), 1) < name_mark) return word;
  }
  return {};
}

// The option's name as the user wrote it, without an attached value.
std::string WrittenName(const char* word) {
  const std::string text(word == nullptr ? "" : word);
  return text.substr(0, text.find('='));
}

// One setting gives "--a", two give "--a or --b", three give "--a, --b or --c".
std::string SettingNames(const OptionTable& table) {
  std::string names;
  for (size_t i = 0; i < table.settings.size(); ++i) {
    if (i > 0) names += i + 1 == table.settings.size() ? " or " : ", ";
    names += "--" + std::string(table.settings[i].long_name);
  }
  return names;
}

// Starts from fresh Options, so whatever was parsed before the refusal is dropped; callers must
// look at `ask` before they use other fields.
Options Refused(std::string why) {
  Options options;
  options.ask = Options::Ask::kRefused;
  options.refusal = std::move(why);
  return options;
}

// The refusal of a name that starts with "-" and was read as options.
Options RefusedDashedName(const std::string& word) {
  return Refused("unknown option '" + text::ShownValue(word) +
                 "'; use -- before a name that starts with -");
}

// What the names allow with --target-directory: sources only, for a plain tool.
std::string BatchProblem(const Options& options, const OptionTable& table) {
  // Two names mean one source and one target, the only shape in which each source has a target of
  // its own.
  if (table.name_count != 2) {
    return "--target-directory does not apply: each target is mixed from two sources";
  }
  if (!options.plain_tool) {
    return "--target-directory needs the setting as an option: " + SettingNames(table);
  }
  if (options.target_directory->empty()) return "--target-directory needs a folder name (DIR)";
  if (options.names.empty()) return "--target-directory needs one or more sources";
  // A batch target is named after its source's last component, and a stream has no file name to
  // lend.
  for (const std::string& name : options.names) {
    if (fileio::IsStandardStream(name))
      return "standard input (-) is no source with --target-directory";
  }
  return {};
}

// What the names allow once the options are read.
std::string NamesProblem(const Options& options, const OptionTable& table) {
  // With a target folder every name is a source, so the count limits below must not be applied.
  if (options.target_directory) return BatchProblem(options, table);
  if (static_cast<int>(options.names.size()) > table.name_count) {
    // The index is the first surplus name: with a name_count of 2, the third word is the one told.
    return "one name too many: '" + options.names[table.name_count] + "' (" +
           std::string(table.program) + " takes " +
           (table.name_count == 3 ? "two sources and a target)" : "a source and a target)");
  }
  // Too few names are refused only for a plain tool; otherwise they fill the window's form, where
  // the rest can be typed.
  if (options.plain_tool && static_cast<int>(options.names.size()) < table.name_count) {
    return table.name_count == 3 ? "without the window, both sources and the target must be named"
                                 : "without the window, the source and the target must be named";
  }
  if (!options.plain_tool) {
    for (const std::string& name : options.names) {
      if (fileio::IsStandardStream(name)) {
        return "\"-\" (standard input or output) needs the setting as an option: " +
               SettingNames(table);
      }
    }
  }
  return {};
}

// Says only that a byte needs no quoting. Bytes from 0x80 up pass here even when they belong to a
// control character, which ShellQuoted looks for separately.
bool IsPlainShellCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x80) return true;  // the letters of a UTF-8 name
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("_-./:=+,@%^").find(c) != std::string_view::npos;
}

}  // namespace

// Settings come first, then modifiers, then the shared options, which is also the order of the
// help. The rows point at the table's setting and modifier entries, so those must outlive the
// rows.
std::vector<OptionRow> OptionRows(const OptionTable& table) {
  std::vector<OptionRow> rows;
  for (const SettingOption& setting : table.settings) {
    rows.push_back({.code = setting.short_name,
                    .long_name = setting.long_name,
                    .value_name = setting.value_name,
                    .help = setting.help,
                    .role = OptionRole::kSetting,
                    .in_help = true,
                    .setting = &setting,
                    .modifier = nullptr});
  }
  for (const ModifierOption& modifier : table.modifiers) {
    rows.push_back({.code = modifier.short_name,
                    .long_name = modifier.long_name,
                    .value_name = {},
                    .help = modifier.help,
                    .role = OptionRole::kModifier,
                    .in_help = true,
                    .setting = nullptr,
                    .modifier = &modifier});
  }
  for (OptionRow row : kSharedOptions) {
    // The mixer takes -t only to say why it does not apply.
    if (row.role == OptionRole::kTargetDirectory) row.in_help = table.name_count == 2;
    rows.push_back(row);
  }
  return rows;
}

// Returns an empty string for a usable table, otherwise the first problem found. The shared rows
// are checked too, so a converter's own option cannot take -t, -n, -q or -h.
std::string OptionTableProblem(const OptionTable& table) {
  const std::vector<OptionRow> rows = OptionRows(table);
  for (size_t i = 0; i < rows.size(); ++i) {
    const OptionRow& row = rows[i];
    // getopt gives ':' and '?' meanings of their own, in the short list and as results, and a
    // setting of 0 in Options means that none was given.
    if (row.code <= 0 || row.code == ':' || row.code == '?' || row.code == '-') {
      return "--" + std::string(row.long_name) + " has no usable short letter";
    }
    for (size_t j = 0; j < i; ++j) {
      if (rows[j].code == row.code) {
        return "--" + std::string(rows[j].long_name) + " and --" + row.long_name +
               " share the letter -" + static_cast<char>(row.code);
      }
      if (std::string_view(rows[j].long_name) == row.long_name) {
        return "--" + std::string(row.long_name) + " is in the table twice";
      }
    }
  }
  return {};
}

Options ParseOptions(const pc::CommandLine& command_line, const OptionTable& table) {
  // getopt_long permutes its argv and keeps its place in globals: it gets a copy, and
  // starts afresh (optind 0) every time.
  std::vector<std::string> words{std::string(table.program)};
  words.insert(words.end(), command_line.words.begin(), command_line.words.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // argv points into the strings of `words`, so that vector must not grow or change until the
  // parse is over.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const std::vector<OptionRow> rows = OptionRows(table);
  std::string shorts = ":";  // the leading ':' tells a missing value from an unknown option
  std::vector<option> longs;
  for (const OptionRow& row : rows) {
    // Each letter goes in once, followed by ':' when it needs a value: -q adds "q", -t adds "t:".
    if (row.code < 256) {
      shorts += static_cast<char>(row.code);
      if (row.takes_value()) shorts += ':';
    }
    // With a null flag getopt_long returns the row's code, so "-q" and "--quiet" reach the same
    // case below.
    longs.push_back(
        {row.long_name, row.takes_value() ? required_argument : no_argument, nullptr, row.code});
  }
  // getopt_long finds the end of the list by this row of zeros.
  longs.push_back({nullptr, 0, nullptr, 0});

  Options options;
  options.program_path = command_line.program;
  bool help = false;
  bool version = false;
  optind = 0;
  // Keeps getopt from printing messages of its own; errors go back to the caller as a refusal.
  opterr = 0;
  const int argc = static_cast<int>(words.size());
  while (true) {
    const int c = getopt_long(argc, argv.data(), shorts.c_str(), longs.data(), nullptr);
    if (c == -1) break;
    if (c == '?') {
      // For an unknown long option optopt is 0, and the word at fault is the one just passed, at
      // optind - 1.
      if (optopt == 0) {
        return Refused("unknown option '" + text::ShownValue(WrittenName(argv[optind - 1])) + "'");
      }
      // A known code together with '?' means a long option was given a value it does not take, as
      // in "--quiet=yes".
      if (FindRow(rows, optopt) != nullptr) {
        return Refused("option '" + text::ShownValue(WrittenName(argv[optind - 1])) +
                       "' takes no value");
      }
      if (const std::string word = DashedName(command_line, optopt); !word.empty()) {
        return RefusedDashedName(word);
      }
      return Refused(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
    }
    // For a missing value getopt returns ':' and leaves the option's code in optopt.
    const OptionRow* row = FindRow(rows, c == ':' ? optopt : c);
    if (row == nullptr) continue;  // getopt_long gives only the codes it was handed
    if (c == ':') {
      return Refused("option '--" + std::string(row->long_name) + "' needs a value (" +
                     std::string(row->value_name) + ")");
    }
    switch (row->role) {
      case OptionRole::kQuiet:
        options.quiet = true;
        break;
      case OptionRole::kNoClobber:
        options.no_clobber = true;
        break;
      case OptionRole::kTargetDirectory:
        options.target_directory = optarg;
        break;
      case OptionRole::kHelp:
        // Only noted here, so a bad option anywhere on the line is still refused, even after
        // --help.
        help = true;
        break;
      case OptionRole::kVersion:
        version = true;
        break;
      case OptionRole::kModifier:
        // The letters form a set: a modifier given twice is kept once.
        if (!options.HasModifier(static_cast<char>(c))) options.modifiers += static_cast<char>(c);
        break;
      case OptionRole::kSetting: {
        const SettingOption& setting = *row->setting;
        // The same setting may be repeated and the last value wins; two different ones are
        // refused. The letters of one dashed file name can also spell two settings, hence the look
        // at DashedName first.
        if (options.setting != 0 && options.setting != c) {
          if (const std::string word = DashedName(command_line, c); !word.empty()) {
            return RefusedDashedName(word);
          }
          return Refused("--" + std::string(FindRow(rows, options.setting)->long_name) + " and --" +
                         setting.long_name + " cannot be given together");
        }
        options.setting = static_cast<char>(c);
        options.plain_tool = true;
        if (row->takes_value()) {
          options.setting_value = optarg;
          // An empty text means the value is accepted. If 'd' were a setting with a value,
          // "-dash.voc" would arrive here as the value "ash.voc"; the user is then told about "--"
          // instead of a bad value.
          if (const std::string why = setting.refusal(optarg); !why.empty()) {
            if (const std::string word = DashedName(command_line, c); !word.empty()) {
              return RefusedDashedName(word);
            }
            return Refused("--" + std::string(setting.long_name) + " '" + text::ShownValue(optarg) +
                           "': " + why);
          }
        }
        break;
      }
    }
  }
  // getopt_long has moved the words that are no options to the end by now, so the names start at
  // optind. Empty words are dropped and do not count as names.
  for (int i = optind; i < argc; ++i) {
    if (*argv[i] != '\0') options.names.emplace_back(argv[i]);
  }
  // Answered before the names are judged, so "--help" works with too few or too many of them; help
  // wins over version.
  if (help) {
    options.ask = Options::Ask::kHelp;
    return options;
  }
  if (version) {
    options.ask = Options::Ask::kVersion;
    return options;
  }
  // A word that is exactly "?" asks for the usage line, as it always did; after "--"
  // it is a name.
  for (const std::string& word : command_line.words) {
    if (word == "--") break;
    if (word == "?") {
      options.ask = Options::Ask::kUsage;
      return options;
    }
  }
  if (std::string why = NamesProblem(options, table); !why.empty()) return Refused(std::move(why));
  return options;
}

// Gives the text of the first modifier, in table order, that was given but does not work in the
// window. Empty means no objection, which includes each plain run and each request that is not a
// run.
std::string_view NotInWindow(const Options& options, const OptionTable& table) {
  if (options.ask != Options::Ask::kRun || options.plain_tool) return {};
  for (const ModifierOption& modifier : table.modifiers) {
    if (options.HasModifier(modifier.short_name) && !modifier.not_in_window.empty()) {
      return modifier.not_in_window;
    }
  }
  return {};
}

bool WantsWindow(const Options& options) {
  return options.ask == Options::Ask::kRun && !options.plain_tool;
}

std::string HelpText(const OptionTable& table, std::string_view usage) {
  const std::string program(table.program);
  const bool one_source = table.name_count == 2;
  const std::string names = one_source ? "SOURCE TARGET" : "SOURCE1 SOURCE2 TARGET";
  std::string text = std::string(usage) + "\n";
  text += "       " + program + " [OPTION]... " + names + "\n";
  if (one_source) text += "       " + program + " [OPTION]... -t DIR SOURCE...\n";
  text += std::string(table.summary) + "\n\n";
  text += "Options:\n";
  const auto option_line = [&text](std::string left, std::string_view help) {
    // Pads the option to 26 columns but leaves at least two blanks: "  -q, --quiet" has 13
    // characters and grows to 26, "  -t, --target-directory=DIR" has 28 and grows to 30.
    left.resize(std::max<size_t>(left.size() + 2, 26), ' ');
    text += left + std::string(help) + "\n";
  };
  for (const OptionRow& row : OptionRows(table)) {
    if (!row.in_help) continue;
    // Both forms are five characters wide, so the long names line up.
    std::string left = row.code < 256 ? std::string("  -") + static_cast<char>(row.code) + ","
                                      : std::string("     ");
    left += std::string(" --") + row.long_name;
    if (row.takes_value()) left += "=" + std::string(row.value_name);
    option_line(left, row.help);
  }
  text += "\nWith " + SettingNames(table) +
          " the program runs as a plain\n"
          "command-line tool: no window, no keys, nothing read from standard input but\n"
          "sound; a name \"-\" is standard input as a source and standard output as the\n"
          "target. Without it, the names fill the window's form (a word \"?\" shows the\n"
          "usage line), and these keys work:\n";
  for (const std::string_view key : table.keys) text += "  " + std::string(key) + "\n";
  if (one_source) {
    text +=
        "\nWith -t DIR and a setting option, every name is a source: each is written to\n"
        "DIR under its own last component, with the same setting, and a refused or\n"
        "failed source does not stop the rest. The exit status is the worst of all.\n";
  }
  text +=
      "\nExit status:\n"
      "  0    the conversion ran to its end, or help, version or usage was asked for\n"
      "  1    stopped or refused: Esc, no more keys, a bad command line, a kept part,\n"
      "       a target left as it was (-n)\n"
      "  2    a file operation failed\n"
      "  128+N  ended by signal N\n"
      "\nSee man " +
      program + "\n";
  return text;
}

// Picks the lightest form that keeps the word whole: a.voc stays bare, "my file" becomes 'my
// file', and a word with a control character becomes $'...'. An empty word becomes '', or it would
// vanish from the command.
std::string ShellQuoted(std::string_view word) {
  bool plain = !word.empty();
  bool control = false;
  // Steps by whole characters, since a control character can be several bytes long. The loop
  // relies on each length being at least 1.
  for (size_t at = 0; at < word.size(); at += text::CharacterAt(word, at).length) {
    if (text::CharacterAt(word, at).control) control = true;
  }
  for (const char c : word) {
    if (!IsPlainShellCharacter(c)) plain = false;
  }
  if (plain && !control) return std::string(word);
  if (control) {
    // $'...' keeps the line one line and the bytes exact.
    std::string quoted = "$'";
    for (size_t at = 0; at < word.size();) {
      const char c = word[at];
      const text::Character character = text::CharacterAt(word, at);
      if (!character.control) {
        // Inside $'...' a quote would end the word and a backslash would start an escape.
        if (c == '\'' || c == '\\') quoted += '\\';
        quoted += word.substr(at, character.length);
        at += character.length;
        continue;
      }
      for (const char part : word.substr(at, character.length)) {
        char hex[8];
        // The cast keeps a byte such as 0xC2 from being sign-extended to eight digits. Two digits
        // are written each time, so a literal digit that follows is not read as part of the
        // escape.
        std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(part));
        quoted += hex;
      }
      at += character.length;
    }
    return quoted + "'";
  }
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
      // and a new one opened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Returns an empty string when the value would fit the entry: 1 to `cells` bytes, all from
// `allowed`. With 3 cells and digits allowed, "12" passes, while "", "1234" and "1x" give `why`.
std::string EntryRefusal(std::string_view value, size_t cells, std::string_view allowed,
                         std::string_view why) {
  const bool held = !value.empty() && value.size() <= cells &&
                    value.find_first_not_of(allowed) == std::string_view::npos;
  return held ? std::string() : std::string(why);
}

// A path such as "./tool" is kept, as the bare name might not be found or might start another
// program; without a slash the given name is enough.
std::string ProgramToRepeat(std::string_view started_as, std::string_view name) {
  if (started_as.find('/') != std::string_view::npos) return std::string(started_as);
  return std::string(name);
}

std::string RepeatingCommand(std::string_view program, const std::vector<std::string>& setting,
                             const std::vector<std::string>& names) {
  std::string command = ShellQuoted(program);
  for (const std::string& word : setting) command += " " + ShellQuoted(word);
  bool dashes = false;
  // Quoting does not help here, since the program would still read "-x.voc" as options. A lone "-"
  // needs no "--". The setting words must stay in front, because after "--" they would be taken
  // for names.
  for (const std::string& name : names) dashes = dashes || (name.size() > 1 && name[0] == '-');
  if (dashes) command += " --";
  for (const std::string& name : names) command += " " + ShellQuoted(name);
  return command;
}

}  // namespace shell
