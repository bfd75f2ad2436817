/*
 * Scales the 8-bit samples of a VOC file by one volume factor, streaming the source to the target
 * chunk by chunk. The factor comes from two window prompts or, in a plain run, from the setting
 * option. Convert settles everything that can refuse the files before it asks, and creates the
 * target only after the answers. The prefix is written first, then each chunk is scaled in place
 * through a map built once. One static layout serves both the option parser and the run.
 */
#include "tools/gain/vocgain.h"

#include <string>

#include "common/shell/run_loop.h"
#include "common/shell/shell.h"
#include "common/voc/voc.h"
#include "tools/gain/volume.h"

namespace gain {
namespace {

// Also the grain of an Esc stop: a chunk is kept whole or dropped whole.
constexpr int kChunkSize = 8192;
constexpr std::string_view kModeLabel = "Increase/Decrease:";
constexpr std::string_view kPercentLabel = "Vol Percent:";
constexpr size_t kPercentCells = 4;

// What the percent entry holds typed from its first cell: up to four digits.
std::string PercentRefusal(std::string_view value) {
  return shell::EntryRefusal(value, kPercentCells, "0123456789",
                             "PERCENT must be one to four digits (0 to 9999)");
}

// Built on the first call and shared from then on. Label rows 8 and 9 are also used by AskVolume
// and ShowVolume, so they must move together.
const shell::ShellLayout& Layout() {
  static const shell::ShellLayout kLayout{
      .usage = "Usage: VOCGAIN [SourceFile.VOC ] [TargetFile.VOC]",
      .labels = {{3, 8, kModeLabel},
                 {9, 9, kPercentLabel},
                 shell::kFileSizeLabel,
                 shell::kCompletedLabel,
                 {shell::kKeyHintColumn, 12, shell::kKeyHint}},
      .titles = {{1, 0, "VOCGAIN V. 1.3"}, {10, 1, "Louder or softer"}, {19, 2, "VOC, 2026"}},
      .options =
          {
              .program = "vocgain",
              .summary = "Makes an 8-bit VOC sound file louder or softer.",
              .settings = {{"increase", 'i', "PERCENT", "volume 100 + PERCENT % (up to 4 digits)",
                            PercentRefusal},
                           {"decrease", 'd', "PERCENT", "volume PERCENT % (so 150 is louder)",
                            PercentRefusal}},
              .keys = {shell::kEnterKeyHelp, shell::kTabKeysHelp, shell::kEscKeyHelp,
                       "I, D     at Increase/Decrease: louder or softer",
                       "0-9      at Vol Percent: the percentage", shell::kEditKeysHelp},
              .setting_example = "-i 50",
          },
  };
  return kLayout;
}

// The factor is derived from the other two fields: increase 50 gives 1.5, decrease 50 gives 0.5.
// The percent stays as entered, because the summary repeats it.
struct Volume {
  std::string mode_text;
  int percent = 0;
  float volume_factor = 0.0f;
};

// The entries as the setting option fills them: the letter, and the digits typed from
// the percent entry's first cell.
void VolumeFromOptions(const shell::Options& options, Volume& volume) {
  volume.mode_text = ModeText(options.setting == 'i' ? " I" : " D");
  volume.percent = EntryNumber(options.SettingEntry(kPercentCells));
  volume.volume_factor = VolumeFactor(volume.percent, volume.mode_text == "Increase");
}

// The mode and percent entries; false when no key can come any more.
bool AskVolume(shell::ConverterShell& shell, Volume& volume) {
  // A plain run returns here, before the kit is touched.
  if (shell.plain_tool()) {
    VolumeFromOptions(shell.options(), volume);
    return true;
  }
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
    // The mode is already set but the factor is not, so a caller must drop the volume on false.
    return false;
  }
  volume.percent = EntryNumber(percent_entry);
  // Any mode text other than exactly "Increase" counts as a decrease.
  volume.volume_factor = VolumeFactor(volume.percent, volume.mode_text == "Increase");
  return true;
}

// Shows the resulting volume rather than the number typed: increase 50 reads 150%.
void ShowVolume(shell::ConverterShell& shell, const Volume& volume) {
  if (!shell.windows_open()) return;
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
  // Passing the source's id lets a target that is the same file be refused before any prompt.
  if (!target.Check({{source.id()}})) return target.exit_status();
  // The target is as long as the source: known before the prompts.
  if (!target.CheckLength(source.length_as_read())) return target.exit_status();
  Volume volume;
  if (!AskVolume(shell, volume)) return shell::kExitStopped;
  // Created only now, so input that ends at a prompt leaves an earlier target alone.
  if (!target.Create()) return target.exit_status();
  shell::RunLoop run(shell, kRunLayout, source, target);
  ShowVolume(shell, volume);
  run.ShowSizes();
  if (!target.Write(source.prefix())) return target.exit_status();

  const SampleMap map = MakeSampleMap(volume.volume_factor);
  pc::Keyboard& keyboard = shell.machine().keyboard;
  uint64_t clipped = 0;
  // The last chunk must hold at least the terminator, as the subtraction would wrap on an empty
  // one.
  const auto outcome = run.RunChunks(
      [&](std::span<uint8_t> chunk, bool last) -> std::optional<std::span<const uint8_t>> {
        // The source's final byte, its terminator, is copied unchanged.
        const size_t count = last ? chunk.size() - 1 : chunk.size();
        uint64_t chunk_clipped = 0;  // a chunk Esc stops is not written, nor counted
        if (!ScaleChunk(chunk, count, map, keyboard, chunk_clipped)) return std::nullopt;
        // With every sample 200 and factor 2, (200 - 128) * 2 + 128 = 272 clips; Esc in the third
        // chunk leaves 2 * 8192 = 16384 counted.
        clipped += chunk_clipped;
        return chunk;
      });
  const bool increase = volume.mode_text == "Increase";
  // The setting gives the resulting volume, while the repeat arguments give the typed one: "volume
  // 150%" goes with --increase 50. PercentText brings its own leading blank.
  shell::RunSummary summary{
      .rate = voc::RateFromTimeConstant(voc::TimeConstant(source.prefix())),
      .setting = "volume" + PercentText(volume.volume_factor),
      .clipped = clipped,
      .again = {increase ? "--increase" : "--decrease", std::to_string(volume.percent)},
  };
  // Reached after an Esc stop too, so the summary then describes the kept part.
  return run.Finish(outcome, {}, &summary);
}

}  // namespace

// Takes parsed options, so main can choose window or plain before a machine exists.
int VocGain(pc::Machine& machine, const shell::Options& options) {
  return shell::RunConverterProgram(machine, options, Layout(), Convert);
}

int VocGain(pc::Machine& machine, const pc::CommandLine& command_line) {
  return VocGain(machine, VocGainOptions(command_line));
}

shell::Options VocGainOptions(const pc::CommandLine& command_line) {
  return shell::ParseOptions(command_line, Layout().options);
}

// The reference stays valid after the call because the layout is static.
const shell::OptionTable& VocGainOptionTable() { return Layout().options; }

}  // namespace gain
