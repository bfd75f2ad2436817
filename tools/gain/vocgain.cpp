#include "tools/gain/vocgain.h"

#include <string>

#include "common/shell/run_loop.h"
#include "common/shell/shell.h"
#include "tools/gain/volume.h"

namespace gain {
namespace {

constexpr int kChunkSize = 8192;
constexpr std::string_view kModeLabel = "Increase/Decrease:";
constexpr std::string_view kPercentLabel = "Vol Percent:";

const shell::ShellLayout& Layout() {
  static const shell::ShellLayout kLayout{
      .usage = "Usage: VOCGAIN [SourceFile.VOC ] [TargetFile.VOC]",
      .labels = {{3, 8, kModeLabel},
                 {9, 9, kPercentLabel},
                 {11, 10, "File Size:"},
                 {11, 11, "Completed:"},
                 {shell::kKeyHintColumn, 12, shell::kKeyHint}},
      .titles = {{1, 0, "VOCGAIN V. 1.3"}, {10, 1, "Louder or softer"}, {19, 2, "VOC, 2026"}},
  };
  return kLayout;
}

struct Volume {
  std::string mode_text;
  float volume_factor = 0.0f;
};

// The mode and percent entries; false when no key can come any more.
bool AskVolume(shell::ConverterShell& shell, Volume& volume) {
  kit::Kit& kit = shell.kit();
  pc::Key key;
  std::string mode_entry(2, ' ');
  int cursor = 1;
  kit.WinLocate(shell::kMainWindow, 22, 8);
  if (kit.WinInput(shell::kMainWindow, mode_entry, cursor, kit::kUpperCase, 0, "ID", key) ==
      kit::kInputEnded) {
    shell.InputEnded("the Increase/Decrease prompt");
    return false;
  }
  volume.mode_text = ModeText(mode_entry);

  std::string percent_entry = " 000";
  cursor = 1;
  kit.WinLocate(shell::kMainWindow, 22, 9);
  if (kit.WinInput(shell::kMainWindow, percent_entry, cursor, 0, 0, "0123456789", key) ==
      kit::kInputEnded) {
    shell.InputEnded("the percent prompt");
    return false;
  }
  volume.volume_factor = VolumeFactor(EntryNumber(percent_entry), volume.mode_text == "Increase");
  return true;
}

void ShowVolume(shell::ConverterShell& shell, const Volume& volume) {
  kit::Kit& kit = shell.kit();
  kit.WinPrint(shell::kMainWindow, 3, 8, shell::kMainAttribute,
               std::string(kModeLabel) + "  " + volume.mode_text);
  kit.WinPrint(shell::kMainWindow, 9, 9, shell::kMainAttribute,
               std::string(kPercentLabel) + " " + PercentText(volume.volume_factor));
}

int Convert(shell::ConverterShell& shell) {
  static const shell::RunLayout kRunLayout{.chunk_size = kChunkSize};
  shell::SourceFile source(shell, shell.source_name);
  shell::TargetFile target(shell, shell.target_name);
  if (!source.Open()) return source.exit_status();
  if (!target.Check({{source.id()}})) return target.exit_status();
  Volume volume;
  if (!AskVolume(shell, volume)) return shell::kExitStopped;
  if (!target.CheckLength(source.file_size())) return target.exit_status();
  if (!target.Create()) return target.exit_status();
  shell::RunLoop run(shell, kRunLayout, source, target);
  ShowVolume(shell, volume);
  run.ShowSizes();
  if (!target.Write(source.prefix())) return target.exit_status();

  const SampleMap map = MakeSampleMap(volume.volume_factor);
  pc::Keyboard& keyboard = shell.machine().keyboard;
  const auto outcome = run.RunChunks(
      [&](std::span<uint8_t> chunk, bool last) -> std::optional<std::span<const uint8_t>> {
        // The source's final byte, its terminator, is copied unchanged.
        const size_t count = last ? chunk.size() - 1 : chunk.size();
        if (!ScaleChunk(chunk, count, map, keyboard)) return std::nullopt;
        return chunk;
      });
  return run.Finish(outcome);
}

}  // namespace

int VocGain(pc::Machine& machine, const pc::CommandLine& command_line) {
  return shell::RunConverterProgram(machine, command_line, Layout(), Convert);
}

}  // namespace gain
