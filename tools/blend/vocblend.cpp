#include "tools/blend/vocblend.h"

#include <optional>
#include <string>
#include <vector>

#include "common/shell/command_line.h"
#include "common/shell/shell.h"
#include "common/shell/source_file.h"
#include "common/shell/target_file.h"
#include "tools/blend/mix_factor.h"
#include "tools/blend/mix_run.h"
#include "tools/blend/name_form.h"

namespace blend {
namespace {

constexpr int kMixColumn = 15;
constexpr int kMixRow = 11;
constexpr int kMixWidth = 3;
// Digits, the point, plus and minus: letters, blanks and all else are refused.
constexpr int kMixOptions = kit::kRefuseClasses | kit::kClassLetters;

const shell::ShellLayout& Layout() {
  static const shell::ShellLayout kLayout{
      .usage = "Usage: VOCBLEND [SourceFile1.VOC ] [SourceFile2.VOC ] [TargetFile.VOC]",
      .main_window = {8, 7, 58, 22},
      .title_window = {4, 3, 33, 7},
      .labels = {{3, 11, "Volume Mix:"},
                 {3, 12, "Completed :"},
                 {shell::kKeyHintColumn, 13, shell::kKeyHint}},
      .titles = {{2, 0, "VOCBLEND  V. 1.4"}, {10, 1, "Two sounds in one"}, {19, 2, "VOC, 2026"}},
      .key_hint_row = 13,
      .add_voc_extension = false,
  };
  return kLayout;
}

// The three command-line words: the sources only when they name files, the target as
// it stands.
BlendNames NamesFromCommandLine(shell::ConverterShell& shell,
                                const pc::CommandLine& command_line) {
  const std::vector<std::string> words = shell::SplitWords(command_line, 3);
  BlendNames names{words[0], words[1], words[2]};
  if (!names.source_1.empty()) shell.AcceptSource(names.source_1);
  if (!names.source_2.empty()) shell.AcceptSource(names.source_2);
  return names;
}

// The mix percentage; nothing when no key can come any more.
std::optional<float> AskMixFactor(shell::ConverterShell& shell) {
  kit::Kit& kit = shell.kit();
  std::string entry(kMixWidth, ' ');
  int cursor = 1;
  pc::Key key;
  kit.WinLocate(shell::kMainWindow, kMixColumn, kMixRow);
  if (kit.WinInput(shell::kMainWindow, entry, cursor, kMixOptions, 0, "", key) ==
      kit::kInputEnded) {
    shell.InputEnded("the mix prompt");
    return std::nullopt;
  }
  return MixFactor(entry);
}

int Blend(shell::ConverterShell& shell, const pc::CommandLine& command_line) {
  BlendNames names = NamesFromCommandLine(shell, command_line);
  shell.OpenWindows();
  if (!RunNameForm(shell, names)) return shell::kExitStopped;
  shell::SourceFile source_1(shell, names.source_1);
  shell::SourceFile source_2(shell, names.source_2);
  shell::TargetFile target(shell, names.target);
  if (!source_1.Open()) return source_1.exit_status();
  if (!source_2.Open()) return source_2.exit_status();
  if (!target.Check({{source_1.id(), source_2.id()}})) return target.exit_status();
  const std::optional<float> mix_factor = AskMixFactor(shell);
  if (!mix_factor) return shell::kExitStopped;
  return RunMix(shell, source_1, source_2, target, *mix_factor);
}

}  // namespace

int VocBlend(pc::Machine& machine, const pc::CommandLine& command_line) {
  shell::ConverterShell shell(machine, Layout());
  switch (shell.StartUp(command_line)) {
    case shell::ConverterShell::Start::kUsage:
      return shell.EndSequence(shell::kExitOk);
    case shell::ConverterShell::Start::kOutputFailed:
      return shell.EndSequence(shell::kExitStopped);
    case shell::ConverterShell::Start::kMainScreen:
      break;
  }
  return shell.EndSequence(Blend(shell, command_line));
}

}  // namespace blend
