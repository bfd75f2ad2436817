/*
 * Converts a VOC file to another sample rate, by picking bytes or through libsoxr. Convert opens
 * the source, checks the target's name, gets the rate from the option or the prompt, and derives
 * the time constant and step from it. The steps that can refuse the run come before the target is
 * created, so a refusal leaves an old target as it was. Chunks then pass through one of two
 * callbacks into the target's own buffer. The same layout table serves the window and the option
 * parser.
 */
#include "tools/pace/vocpace.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/shell/run_loop.h"
#include "common/shell/shell.h"
#include "common/text/number_text.h"
#include "common/voc/voc.h"
#include "tools/pace/filtered_resample.h"
#include "tools/pace/rate.h"
#include "tools/pace/resample.h"
#include "tools/pace/soxr_library.h"

namespace pace {
namespace {

constexpr std::string_view kRateLabel = "Sample Rate:";

constexpr size_t kRateCells = 6;
constexpr char kFilterOption = 'f';
constexpr std::string_view kRateRefusal = "the rate must be 4000 to 23000 Hz";

// What the rate entry holds typed from its first cell, and takes: digits for a rate from
// 4000 to 23000.
std::string RateRefusal(std::string_view value) {
  // The form is checked before the range, and an empty string means accepted: 80x0 fails here,
  // while 3999 passes and is refused by the range below. The prompt applies the same RateAccepted,
  // so both ways in take the same rates.
  if (std::string why =
          shell::EntryRefusal(value, kRateCells, "0123456789", "HZ must be digits (4000 to 23000)");
      !why.empty()) {
    return why;
  }
  return RateAccepted(RequestedRate(value)) ? std::string() : std::string(kRateRefusal);
}

const shell::ShellLayout& Layout() {
  // Built at the first call and kept for the process, so the references handed out here and by
  // VocPaceOptionTable stay valid.
  static const shell::ShellLayout kLayout{
      .usage = "Usage: VOCPACE [SourceFile.VOC ] [TargetFile.VOC]",
      .labels = {{9, 8, kRateLabel},
                 {11, 9, " New Rate:"},
                 shell::kFileSizeLabel,
                 shell::kCompletedLabel,
                 {shell::kKeyHintColumn, 12, shell::kKeyHint}},
      .titles = {{2, 0, "VOCPACE V. 1.3"}, {10, 1, "A new sample rate"}, {18, 2, "VOC, 2026"}},
      .options =
          {
              .program = "vocpace",
              .summary = "Gives an 8-bit VOC sound file a new sample rate.",
              .settings = {{"rate", 'r', "HZ", "the new rate, 4000 to 23000 Hz", RateRefusal}},
              .modifiers = {{"filter", kFilterOption,
                             "resample band-limited (libsoxr), not by picking",
                             "--filter needs --rate at a terminal, or the keys on standard "
                             "input"}},
              .keys = {shell::kEnterKeyHelp, shell::kTabKeysHelp, shell::kEscKeyHelp,
                       "0-9      at New Rate: the rate in Hz, 4000 to 23000", shell::kEditKeysHelp},
              .setting_example = "-r 8000",
          },
  };
  return kLayout;
}

// The values a run is fixed to once the rate prompt is left.
struct Rates {
  float source_rate = 0.0f;
  float requested_rate = 0.0f;
  // A typed 8000 gives 256 - 125 - 4 = 127.
  int32_t new_time_constant = 0;
  // The rate the time constant really stands for, not the typed one: 127 means 1000000/129, about
  // 7752 Hz.
  float target_rate = 0.0f;
  // Source bytes moved per target byte, from the two real rates: 11111 Hz to 7752 Hz is 1.4333,
  // where the typed 8000 would give 1.3889.
  float resample_step = 0.0f;
};

void ShowSourceRate(shell::ConverterShell& shell, float source_rate) {
  shell.kit().WinPrint(shell::kMainWindow, 9, 8, shell::kMainAttribute,
                       std::string(kRateLabel) + " " + text::DecimalText(ShownRate(source_rate)));
}

// The rate prompt until a rate from 4000 to 23000 is typed; false when no key can come
// any more.
bool AskRate(shell::ConverterShell& shell, float& requested_rate) {
  if (shell.plain_tool()) {
    // The option's digits, as if typed from the entry's first cell (checked when read).
    requested_rate = RequestedRate(shell.options().SettingEntry(kRateCells));
    return true;
  }
  kit::Kit& kit = shell.kit();
  pc::Key key;
  do {
    // Set afresh in each round, so a refused rate does not stay in the entry. The cursor starts
    // past the leading blank, on the first digit.
    std::string entry = " 00000";
    int cursor = 1;
    kit.WinLocate(shell::kMainWindow, 22, 9);
    // An ended input must leave the loop here: asking again could never get an accepted rate.
    if (kit.WinInput(shell::kMainWindow, entry, cursor, 0, 0, "0123456789", key) ==
        kit::kInputEnded) {
      shell.InputEnded("the rate prompt");
      return false;
    }
    requested_rate = RequestedRate(entry);
    if (RateAccepted(requested_rate)) return true;
    shell.machine().console.Message(kRateRefusal);
  } while (true);
}

// libsoxr for a filtered run, loaded before the rate is asked; null, told, when it
// cannot be.
const SoxrLibrary* LoadFilter(shell::ConverterShell& shell) {
  std::string why;
  const SoxrLibrary* library = LoadSoxr(&why);
  if (library == nullptr) {
    shell.ShowError("--filter needs libsoxr (the package libsoxr0), which cannot be loaded: " +
                    why);
  }
  return library;
}

int Convert(shell::ConverterShell& shell) {
  static const shell::RunLayout kRunLayout{.chunk_size = kChunkSize, .in_place = false};
  shell::SourceFile source(shell, shell.source_name);
  shell::TargetFile target(shell, shell.target_name);
  if (!source.Open()) return source.exit_status();
  // Passing the source's identity lets a target that is the same file under another name, such as
  // ./IN.VOC, be refused before any rate is asked.
  if (!target.Check({{source.id()}})) return target.exit_status();
  const bool filtered = shell.options().HasModifier(kFilterOption);
  const SoxrLibrary* soxr = filtered ? LoadFilter(shell) : nullptr;
  if (filtered && soxr == nullptr) return shell::kExitFailed;
  Rates rates;
  rates.source_rate = SourceRate(voc::TimeConstant(source.prefix()));
  ShowSourceRate(shell, rates.source_rate);
  if (!AskRate(shell, rates.requested_rate)) return shell::kExitStopped;
  rates.new_time_constant = NewTimeConstant(rates.requested_rate);
  rates.target_rate = TargetRate(rates.new_time_constant);
  rates.resample_step = ResampleStep(rates.source_rate, rates.target_rate);

  std::unique_ptr<FilteredResampler> filter;
  if (filtered) {
    std::string why;
    // Every byte but the source's final one is sound to filter.
    const int64_t samples = std::max<int64_t>(0, source.length_as_read() - voc::kPrefixSize - 1);
    // A source of 1000 bytes has 1000 - 32 - 1 = 967 samples; one with no sound after its prefix
    // would come to -1 and is held at 0.
    filter = FilteredResampler::Create(*soxr, rates.source_rate, rates.target_rate, samples, &why);
    if (!filter) {
      shell.ShowError(why);
      return shell::kExitFailed;
    }
  }
  // The length is worked out before anything is written. For 1000 bytes at step 2 it is the
  // prefix's 32, 484 picks and the final byte: 517.
  const int64_t target_length =
      filtered ? FilteredTargetLength(source.length_as_read(), rates.source_rate, rates.target_rate)
               : TargetLength(source.length_as_read(), rates.resample_step);
  if (!target.CheckLength(target_length)) return target.exit_status();
  if (!target.Create()) return target.exit_status();
  shell::RunLoop run(shell, kRunLayout, source, target);
  run.ShowSizes();
  // This still carries the source's time constant; the new one is handed to Finish at the end.
  if (!target.Write(source.prefix())) return target.exit_status();

  pc::Keyboard& keyboard = shell.machine().keyboard;
  const Resampler resampler(rates.resample_step);
  // The last chunk must hold at least one byte, since its final one is split off. A last chunk of
  // just that byte gives no picks and an output of one byte.
  const auto pick = [&](std::span<uint8_t> chunk,
                        bool last) -> std::optional<std::span<const uint8_t>> {
    // The source's final byte, its terminator, follows the last chunk's picks unchanged.
    const auto picked = last ? chunk.first(chunk.size() - 1) : chunk;
    const size_t count = resampler.Count(picked.size());
    // The picks go straight into the buffer the target is written from.
    const std::span<uint8_t> output = target.Room(count + (last ? 1 : 0));
    // Resample returns false once Esc is read. The empty result then ends the run without this
    // chunk's picks, so a kept file ends with the chunk before.
    if (!resampler.Resample(picked, keyboard, output.first(count))) return std::nullopt;
    if (last) output[count] = chunk.back();
    return output;
  };
  // Unlike the picks, the output size is known only after Feed, because the filter holds samples
  // back between chunks; Room therefore comes second. Passing `last` tells Feed that no more sound
  // follows.
  const auto filter_chunk = [&](std::span<uint8_t> chunk,
                                bool last) -> std::optional<std::span<const uint8_t>> {
    // The final byte follows the filtered sound unchanged here too.
    const std::span<const float> resampled =
        filter->Feed(last ? chunk.first(chunk.size() - 1) : chunk, last);
    const std::span<uint8_t> output = target.Room(resampled.size() + (last ? 1 : 0));
    if (!filter->ToBytes(resampled, keyboard, output.first(resampled.size()))) return std::nullopt;
    if (last) output.back() = chunk.back();
    return output;
  };
  const auto outcome = filtered ? run.RunChunks(filter_chunk) : run.RunChunks(pick);
  // The rate as asked, not the real one, so that the repeated command gives the same target:
  // asking for 7752 would lead to time constant 124 instead of 127.
  const std::string asked = std::to_string(static_cast<int32_t>(rates.requested_rate));
  shell::RunSummary summary{
      .rate = voc::RateFromTimeConstant(static_cast<uint8_t>(rates.new_time_constant)),
      .setting = "new rate asked as " + asked + " Hz",
      .again = {"--rate", asked},
  };
  // The clipped count is complete only now, after the chunks have been through ToBytes. Without
  // the filter the pointer is null and must not be touched.
  if (filtered) {
    summary.clipped = filter->clipped();
    summary.remark = ", filtered";
    summary.again.emplace_back("--filter");
  }
  // Accepted rates give time constants from 2 (4000 Hz) to 209 (23000 Hz), so the cast to a byte
  // loses nothing.
  return run.Finish(outcome, static_cast<uint8_t>(rates.new_time_constant), &summary);
}

}  // namespace

int VocPace(pc::Machine& machine, const shell::Options& options) {
  return shell::RunConverterProgram(machine, options, Layout(), Convert);
}

int VocPace(pc::Machine& machine, const pc::CommandLine& command_line) {
  return VocPace(machine, VocPaceOptions(command_line));
}

shell::Options VocPaceOptions(const pc::CommandLine& command_line) {
  return shell::ParseOptions(command_line, Layout().options);
}

const shell::OptionTable& VocPaceOptionTable() { return Layout().options; }

}  // namespace pace
