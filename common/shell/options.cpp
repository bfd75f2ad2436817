#include "common/shell/options.h"

#include <getopt.h>

#include <cstdio>

namespace shell {
namespace {

constexpr int kVersionOption = 256;

// The option's name as the user wrote it, without an attached value.
std::string WrittenName(const char* word) {
  const std::string text(word == nullptr ? "" : word);
  return text.substr(0, text.find('='));
}

std::string SettingNames(const OptionTable& table) {
  std::string names;
  for (size_t i = 0; i < table.settings.size(); ++i) {
    if (i > 0) names += i + 1 == table.settings.size() ? " or " : ", ";
    names += "--" + std::string(table.settings[i].long_name);
  }
  return names;
}

const SettingOption* FindSetting(const OptionTable& table, int short_name) {
  for (const SettingOption& setting : table.settings) {
    if (setting.short_name == short_name) return &setting;
  }
  return nullptr;
}

const ModifierOption* FindModifier(const OptionTable& table, int short_name) {
  for (const ModifierOption& modifier : table.modifiers) {
    if (modifier.short_name == short_name) return &modifier;
  }
  return nullptr;
}

Options Refused(std::string why) {
  Options options;
  options.ask = Options::Ask::kRefused;
  options.refusal = std::move(why);
  return options;
}

// What the names allow once the options are read.
std::string NamesProblem(const Options& options, const OptionTable& table) {
  if (static_cast<int>(options.names.size()) > table.name_count) {
    return "one name too many: '" + options.names[table.name_count] + "' (" +
           std::string(table.program) + " takes " +
           (table.name_count == 3 ? "two sources and a target)" : "a source and a target)");
  }
  if (options.plain_tool && static_cast<int>(options.names.size()) < table.name_count) {
    return table.name_count == 3 ? "without the window, both sources and the target must be named"
                                 : "without the window, the source and the target must be named";
  }
  if (!options.plain_tool) {
    for (const std::string& name : options.names) {
      if (name == "-") {
        return "\"-\" (standard input or output) needs the setting as an option: " +
               SettingNames(table);
      }
    }
  }
  return {};
}

bool IsPlainShellCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x80) return true;  // the letters of a UTF-8 name
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("_-./:=+,@%^").find(c) != std::string_view::npos;
}

}  // namespace

Options ParseOptions(const pc::CommandLine& command_line, const OptionTable& table) {
  // getopt_long permutes its argv and keeps its place in globals: it gets a copy, and
  // starts afresh (optind 0) every time.
  std::vector<std::string> words{std::string(table.program)};
  words.insert(words.end(), command_line.words.begin(), command_line.words.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  std::string shorts = ":qh";  // the leading ':' tells a missing value from an unknown option
  std::vector<option> longs;
  for (const SettingOption& setting : table.settings) {
    shorts += setting.short_name;
    if (!setting.value_name.empty()) shorts += ':';
    longs.push_back({setting.long_name,
                     setting.value_name.empty() ? no_argument : required_argument, nullptr,
                     setting.short_name});
  }
  for (const ModifierOption& modifier : table.modifiers) {
    shorts += modifier.short_name;
    longs.push_back({modifier.long_name, no_argument, nullptr, modifier.short_name});
  }
  longs.push_back({"quiet", no_argument, nullptr, 'q'});
  longs.push_back({"help", no_argument, nullptr, 'h'});
  longs.push_back({"version", no_argument, nullptr, kVersionOption});
  longs.push_back({nullptr, 0, nullptr, 0});

  Options options;
  bool help = false;
  bool version = false;
  optind = 0;
  opterr = 0;
  const int argc = static_cast<int>(words.size());
  while (true) {
    const int c = getopt_long(argc, argv.data(), shorts.c_str(), longs.data(), nullptr);
    if (c == -1) break;
    if (c == '?') {
      if (optopt == 0) return Refused("unknown option '" + WrittenName(argv[optind - 1]) + "'");
      const bool known = optopt == 'q' || optopt == 'h' || optopt == kVersionOption ||
                         FindSetting(table, optopt) != nullptr ||
                         FindModifier(table, optopt) != nullptr;
      if (known) return Refused("option '" + WrittenName(argv[optind - 1]) + "' takes no value");
      return Refused(std::string("unknown option '-") + static_cast<char>(optopt) + "'");
    }
    if (c == ':') {
      const SettingOption* setting = FindSetting(table, optopt);
      const std::string name = setting == nullptr ? "" : std::string("--") + setting->long_name;
      return Refused("option '" + name + "' needs a value (" +
                     std::string(setting == nullptr ? "" : setting->value_name) + ")");
    }
    if (c == 'q') {
      options.quiet = true;
    } else if (c == 'h') {
      help = true;
    } else if (c == kVersionOption) {
      version = true;
    } else if (FindModifier(table, c) != nullptr) {
      if (!options.HasModifier(static_cast<char>(c))) options.modifiers += static_cast<char>(c);
    } else if (const SettingOption* setting = FindSetting(table, c)) {
      if (options.setting != 0 && options.setting != c) {
        const SettingOption* earlier = FindSetting(table, options.setting);
        return Refused("--" + std::string(earlier->long_name) + " and --" + setting->long_name +
                       " cannot be given together");
      }
      options.setting = static_cast<char>(c);
      options.plain_tool = true;
      if (!setting->value_name.empty()) {
        options.setting_value = optarg;
        if (const std::string why = setting->refusal(optarg); !why.empty()) {
          return Refused("--" + std::string(setting->long_name) + " '" + optarg + "': " + why);
        }
      }
    }
  }
  for (int i = optind; i < argc; ++i) {
    if (*argv[i] != '\0') options.names.emplace_back(argv[i]);
  }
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

std::string_view NotInWindow(const Options& options, const OptionTable& table) {
  if (options.ask != Options::Ask::kRun || options.plain_tool) return {};
  for (const ModifierOption& modifier : table.modifiers) {
    if (options.HasModifier(modifier.short_name) && !modifier.not_in_window.empty()) {
      return modifier.not_in_window;
    }
  }
  return {};
}

bool WantsWindow(const pc::CommandLine& command_line, const OptionTable& table) {
  const Options options = ParseOptions(command_line, table);
  return options.ask == Options::Ask::kRun && !options.plain_tool;
}

std::string HelpText(const OptionTable& table, std::string_view usage) {
  const std::string program(table.program);
  const std::string names = table.name_count == 3 ? "SOURCE1 SOURCE2 TARGET" : "SOURCE TARGET";
  std::string text = std::string(usage) + "\n";
  text += "       " + program + " [OPTION]... " + names + "\n";
  text += std::string(table.summary) + "\n\n";
  text += "Options:\n";
  const auto option_line = [&text](std::string left, std::string_view help) {
    left.resize(std::max<size_t>(left.size() + 2, 26), ' ');
    text += left + std::string(help) + "\n";
  };
  for (const SettingOption& setting : table.settings) {
    std::string left = std::string("  -") + setting.short_name + ", --" + setting.long_name;
    if (!setting.value_name.empty()) left += "=" + std::string(setting.value_name);
    option_line(left, setting.help);
  }
  for (const ModifierOption& modifier : table.modifiers) {
    option_line(std::string("  -") + modifier.short_name + ", --" + modifier.long_name,
                modifier.help);
  }
  option_line("  -q, --quiet", "no summary line after the run");
  option_line("  -h, --help", "show this help and exit");
  option_line("      --version", "show the name and version and exit");
  text += "\nWith " + SettingNames(table) +
          " the program runs as a plain\n"
          "command-line tool: no window, no keys, nothing read from standard input but\n"
          "sound; a name \"-\" is standard input as a source and standard output as the\n"
          "target. Without it, the names fill the window's form (a word \"?\" shows the\n"
          "usage line), and these keys work:\n";
  for (const std::string_view key : table.keys) text += "  " + std::string(key) + "\n";
  text +=
      "\nExit status:\n"
      "  0    the conversion ran to its end, or help, version or usage was asked for\n"
      "  1    stopped or refused: Esc, no more keys, a bad command line, a kept part\n"
      "  2    a file operation failed\n"
      "  128+N  ended by signal N\n"
      "\nSee man " +
      program + "\n";
  return text;
}

std::string ShellQuoted(std::string_view word) {
  bool plain = !word.empty();
  bool control = false;
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) control = true;
    if (!IsPlainShellCharacter(c)) plain = false;
  }
  if (plain) return std::string(word);
  if (control) {
    // $'...' keeps the line one line and the bytes exact.
    std::string quoted = "$'";
    for (const char c : word) {
      const auto byte = static_cast<unsigned char>(c);
      if (c == '\'' || c == '\\') {
        quoted += '\\';
        quoted += c;
      } else if (byte < 32 || byte == 127) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", byte);
        quoted += hex;
      } else {
        quoted += c;
      }
    }
    return quoted + "'";
  }
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string RepeatingCommand(std::string_view program, const std::vector<std::string>& setting,
                             const std::vector<std::string>& names) {
  std::string command(program);
  for (const std::string& word : setting) command += " " + ShellQuoted(word);
  bool dashes = false;
  for (const std::string& name : names) dashes = dashes || (name.size() > 1 && name[0] == '-');
  if (dashes) command += " --";
  for (const std::string& name : names) command += " " + ShellQuoted(name);
  return command;
}

}  // namespace shell
