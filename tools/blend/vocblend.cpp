#include "tools/blend/vocblend.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/fileio/standard_stream.h"
#include "common/shell/shell.h"
#include "common/shell/source_file.h"
#include "common/shell/target_file.h"
#include "pc/command_line.h"
#include "tools/blend/mix_factor.h"
#include "tools/blend/mix_run.h"
#include "tools/blend/name_form.h"

namespace blend {
namespace {

constexpr int kMixColumn = 15;
constexpr int kMixRow = 11;
constexpr size_t kMixWidth = 3;
// Digits, the point, plus and minus: letters, blanks and all else are refused.
constexpr int kMixOptions = kit::kRefuseClasses | kit::kClassLetters;

// What the mix field holds typed from its first cell: three characters of digits, the
// point and the signs ("100", "-50", ".5", "1.5").
std::string MixRefusal(std::string_view value) {
  return shell::EntryRefusal(value, kMixWidth, "0123456789.+-",
                             "PERCENT must be up to three of 0-9 . + - (100, -50, .5, 1.5)");
}

const shell::ShellLayout& Layout() {
  static const shell::ShellLayout kLayout{
      .usage = "Usage: VOCBLEND [SourceFile1.VOC ] [SourceFile2.VOC ] [TargetFile.VOC]",
      .main_window = {8, 7, 58, 22},
      .title_window = {4, 3, 33, 7},
      .labels = {{3, 11, "Volume Mix:"},
                 kProgressLabel,
                 {shell::kKeyHintColumn, 13, shell::kKeyHint}},
      .titles = {{2, 0, "VOCBLEND  V. 1.4"}, {10, 1, "Two sounds in one"}, {19, 2, "VOC, 2026"}},
      .key_hint_row = 13,
      .add_voc_extension = false,
      .options =
          {
              .program = "vocblend",
              .summary = "Mixes two 8-bit VOC sound files into one.",
              .name_count = 3,
              .settings = {{"mix", 'm', "PERCENT", "source 2 added at PERCENT (100, -50, .5)",
                            MixRefusal}},
              .keys = {shell::kEnterKeyHelp, shell::kTabKeysHelp, "Esc      leave the form",
                       "0-9 . + -  at Volume Mix: the percentage of source 2",
                       shell::kEditKeysHelp},
              .setting_example = "-m 50",
          },
  };
  return kLayout;
}

// The three command-line names: the sources only when they name files, the target as
// it stands.
BlendNames NamesFromCommandLine(shell::ConverterShell& shell) {
  std::vector<std::string> words = shell.options().names;
  words.resize(3);
  BlendNames names{words[0], words[1], words[2]};
  if (!names.source_1.empty()) shell.AcceptSource(names.source_1);
  if (!names.source_2.empty()) shell.AcceptSource(names.source_2);
  return names;
}

// The mix entry as it took effect; nothing when no key can come any more. The setting
// option fills it from its first cell.
std::optional<std::string> AskMixEntry(shell::ConverterShell& shell) {
  if (shell.plain_tool()) return shell.options().SettingEntry(kMixWidth);
  std::string entry(kMixWidth, ' ');
  kit::Kit& kit = shell.kit();
  int cursor = 1;
  pc::Key key;
  kit.WinLocate(shell::kMainWindow, kMixColumn, kMixRow);
  if (kit.WinInput(shell::kMainWindow, entry, cursor, kMixOptions, 0, "", key) ==
      kit::kInputEnded) {
    shell.InputEnded("the mix prompt");
    return std::nullopt;
  }
  return entry;
}

// The --mix value that gives the same factor: the entry without its blanks (the number
// reads the same without them), 0 for an entry without digits.
std::string MixOptionValue(std::string_view entry) {
  std::string value;
  for (const char c : entry) {
    if (c != ' ') value += c;
  }
  return value.find_first_of("0123456789") == std::string::npos ? "0" : value;
}

int Blend(shell::ConverterShell& shell) {
  BlendNames names = NamesFromCommandLine(shell);
  if (shell.plain_tool()) {
    // No form: a refused source has been told.
    if (names.source_1.empty() || names.source_2.empty()) return shell::kExitStopped;
  } else {
    shell.OpenWindows();
    if (!RunNameForm(shell, names)) return shell::kExitStopped;
  }
  // The names are final: an existing target that is to stay is left before any question.
  if (shell.LeaveExistingTarget(names.target)) return shell::kExitStopped;
  // Standard input can be read once: it is one source at most.
  if (fileio::IsStandardStream(names.source_1) && fileio::IsStandardStream(names.source_2)) {
    shell.ShowError("standard input (-) can be only one of the two sources");
    return shell::kExitStopped;
  }
  shell::SourceFile source_1(shell, names.source_1);
  shell::SourceFile source_2(shell, names.source_2);
  shell::TargetFile target(shell, names.target);
  if (!source_1.Open()) return source_1.exit_status();
  if (!source_2.Open()) return source_2.exit_status();
  if (!target.Check({{source_1.id(), source_2.id()}})) return target.exit_status();
  // The target takes the longer source's length, known before the prompt.
  if (!target.CheckLength(std::max(source_1.length_as_read(), source_2.length_as_read()))) {
    return target.exit_status();
  }
  const std::optional<std::string> entry = AskMixEntry(shell);
  if (!entry) return shell::kExitStopped;
  const float mix_factor = MixFactor(*entry);
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.7g", static_cast<double>(NumericValue(*entry)));
  return RunMix(shell, source_1, source_2, target, mix_factor,
                {.setting = "source 2 mixed in at " + std::string(percent) + " %",
                 .again = {"--mix", MixOptionValue(*entry)}});
}

}  // namespace

int VocBlend(pc::Machine& machine, const pc::CommandLine& command_line) {
  return VocBlend(machine, VocBlendOptions(command_line));
}

int VocBlend(pc::Machine& machine, const shell::Options& options) {
  shell::ConverterShell shell(machine, Layout());
  switch (shell.StartUp(options)) {
    case shell::ConverterShell::Start::kUsage:
      return shell.EndSequence(shell::kExitOk);
    case shell::ConverterShell::Start::kOutputFailed:
    case shell::ConverterShell::Start::kRefused:
      return shell.EndSequence(shell::kExitStopped);
    case shell::ConverterShell::Start::kMainScreen:
      break;
  }
  return shell.EndSequence(Blend(shell));
}

shell::Options VocBlendOptions(const pc::CommandLine& command_line) {
  return shell::ParseOptions(command_line, Layout().options);
}

const shell::OptionTable& VocBlendOptionTable() { return Layout().options; }

}  // namespace blend
