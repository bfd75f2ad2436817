#include "tools/back/vocback.h"

#include <algorithm>
#include <span>
#include <string>

#include "common/fileio/aligned_buffer.h"
#include "common/shell/packed_notice.h"
#include "common/shell/run_loop.h"
#include "common/shell/shell.h"
#include "common/shell/source_file.h"
#include "common/shell/target_file.h"
#include "common/shell/write_batch.h"
#include "common/text/number_text.h"
#include "common/text/upper_case.h"
#include "pc/stop_signal.h"
#include "tools/back/chunk_walk.h"
#include "tools/back/reverse_bytes.h"

namespace back {
namespace {

using Outcome = shell::RunLoop::Outcome;

constexpr int kNumberColumn = 15;
constexpr int kRateRow = 8;
constexpr int kLengthRow = 9;
constexpr int kCountRow = 10;
constexpr int kHintRow = 11;
// The keep prompt ends in column 47, under the last letter of the key hint.
constexpr int kPromptEnd = 48;
constexpr int kDeletedColumn = 30;
constexpr int kInteriorWidth = 49;  // columns 0 to 48 of the main window
constexpr std::string_view kDeletedText = " Deleted.";
constexpr std::string_view kKeptText = " Kept.";

const shell::ShellLayout& Layout() {
  static const shell::ShellLayout kLayout{
      .usage = "Usage: VOCBACK [SourceFile.VOC ] [TargetFile.VOC]",
      .main_window = {8, 8, 58, 21},
      .title_window = {4, 4, 33, 8},
      .labels = {{2, kRateRow, "Sample Rate:"},
                 {2, kLengthRow, "File Length:"},
                 {3, kCountRow, "Bytes Read:"},
                 {shell::kKeyHintColumn, kHintRow, shell::kKeyHint}},
      .titles = {{1, 0, "VOCBACK V. 1.2"}, {10, 1, "Sound in reverse"}, {19, 2, "VOC, 2026"}},
      .key_hint_row = kHintRow,
      .add_voc_extension = false,
      .skip_form_when_named = true,
      .options =
          {
              .program = "vocback",
              .summary = "Writes an 8-bit VOC sound file backwards.",
              .settings = {{"batch", 'b', "", "no window: run at once, as a plain tool", nullptr}},
              .keys = {shell::kEnterKeyHelp, shell::kTabKeysHelp, shell::kEscKeyHelp,
                       shell::kEditKeysHelp},
              .setting_example = "-b",
          },
  };
  return kLayout;
}

void PrintHintRow(shell::ConverterShell& shell, int column, std::string_view text) {
  shell.kit().WinPrint(shell::kMainWindow, column, kHintRow, shell::kMainAttribute, text);
}

void ShowNumber(shell::ConverterShell& shell, int row, long long value) {
  if (!shell.windows_open()) return;
  shell.kit().WinPrint(shell::kMainWindow, kNumberColumn, row, shell::kMainAttribute,
                       text::DecimalText(value));
}

// The chunks from the end of the sample region to its start, each reversed and written;
// the keyboard is polled once after each chunk but the last. The chunks are read several
// at a time: one read holds those that bring the target to its next write.
Outcome ReverseChunks(shell::ConverterShell& shell, shell::SourceFile& source,
                      shell::TargetFile& target) {
  int32_t completed_count = voc::kPrefixSize;
  ChunkWalk walk = FirstChunk(static_cast<int32_t>(source.length_as_read()));
  std::span<uint8_t> batch;  // the latest read, turned over in the target's room
  int32_t batch_start = 0;   // its first byte's offset in the source
  int32_t batch_end = 0;     // and its end's
  while (true) {
    // The front-most chunk is empty when the sample count is a multiple of the step.
    if (walk.chunk_length > 0) {
      if (batch.empty() || walk.read_position < batch_start) {
        // The chunks up to the target's next write are read at once into the room they take
        // there and turned over as a whole: the last chunk's bytes backwards first, then the
        // one before it, and so on.
        batch_end = walk.read_position + walk.chunk_length;
        const int64_t chunks = target.ChunksToBatchEnd(walk.step);
        batch_start = BatchFront(walk, static_cast<int32_t>(chunks));
        batch = target.Room(static_cast<size_t>(batch_end - batch_start));
        if (!source.ReadAt(batch_start, batch)) return Outcome::kFailed;
        ReverseBytes(batch);
      }
      const auto reversed =
          batch.subspan(batch_end - walk.read_position - walk.chunk_length, walk.chunk_length);
      if (!target.Write(reversed)) return Outcome::kFailed;
    }
    completed_count += walk.chunk_length;
    if (shell.ShowsEveryChunk() || walk.last) ShowNumber(shell, kCountRow, completed_count);
    if (walk.last) return Outcome::kDone;
    StepBack(walk);
    if (pc::PendingStopSignal() != 0) return Outcome::kInterrupted;
    if (shell.machine().keyboard.PollForEsc()) {
      ShowNumber(shell, kCountRow, completed_count);  // as the keep question finds it
      return Outcome::kAborted;
    }
  }
}

// The summary line of a written target.
void Report(shell::ConverterShell& shell, const shell::TargetFile& target, int rate,
            bool complete) {
  shell::RunSummary summary{.setting = "reversed", .again = {"--batch"}, .complete = complete};
  summary.size = target.size();
  summary.rate = rate;
  shell.ReportWritten(target.name(), {shell.source_name, target.name()}, summary);
}

// After Esc: the part with its terminator is kept with its BlockLength rewritten, or
// deleted.
int KeepOrDelete(shell::ConverterShell& shell, shell::SourceFile& source, shell::TargetFile& target,
                 int rate) {
  // A long name is shortened from the left, so that "(Y/N)" always shows.
  const std::string shown_name = text::FoldUpper(target.name());
  const std::string question =
      shell::NamedText{"Keep ", shown_name, "? (Y/N)   "}.Fitted(kPromptEnd);
  const int column = kPromptEnd - static_cast<int>(question.size());
  const bool keep = shell.AskKeep(question, column);
  if (pc::PendingStopSignal() != 0) return shell::Interrupted(shell, target);
  if (keep) {
    if (!shell::KeepUnlessChanged(target, {&source}, /*patch=*/true)) return shell::kExitFailed;
    Report(shell, target, rate, /*complete=*/false);
    return shell::kExitStopped;
  }
  target.Discard();
  PrintHintRow(shell, column, std::string(question.size(), ' '));
  // An earlier file of the name stays as it was: the text says so where "Deleted." stood.
  const bool earlier = target.had_file();
  const shell::NamedText told{earlier ? "Old " : "", shown_name,
                              std::string(earlier ? kKeptText : kDeletedText)};
  PrintHintRow(shell, kDeletedColumn, told.Fitted(kInteriorWidth - kDeletedColumn));
  shell::TellPartDeleted(shell, target, told.Whole());
  return shell::kExitStopped;
}

int Convert(shell::ConverterShell& shell) {
  shell::SourceFile source(shell, shell.source_name);
  shell::TargetFile target(shell, shell.target_name);
  if (!source.Open()) return source.exit_status();
  if (!target.Check({{source.id()}})) return target.exit_status();
  const voc::VocPrefix& prefix = source.prefix();
  if (voc::IsPacked(prefix)) {
    return shell::ShowPackedNotice(shell, shell.source_name, kHintRow);
  }
  // The target is as long as the source, which then fits the 32-bit walk.
  if (!target.CheckLength(source.length_as_read())) return target.exit_status();
  const auto file_length = static_cast<int32_t>(source.length_as_read());
  if (!target.Create()) return target.exit_status();
  const int rate = voc::RateFromTimeConstant(voc::TimeConstant(prefix));
  ShowNumber(shell, kRateRow, rate);
  ShowNumber(shell, kLengthRow, file_length);
  if (!target.Write(prefix)) return target.exit_status();

  // Without a sample byte the target is the VocPrefix and the terminator alone.
  const bool has_samples = SampleCount(file_length) > 0;
  Outcome outcome = Outcome::kDone;
  if (has_samples) {
    outcome = ReverseChunks(shell, source, target);
  } else {
    ShowNumber(shell, kCountRow, voc::kPrefixSize);
  }
  if (outcome == Outcome::kFailed) return shell::kExitFailed;
  if (outcome == Outcome::kInterrupted) return shell::Interrupted(shell, target);
  if (!target.WriteTerminator()) return target.exit_status();
  if (outcome == Outcome::kAborted) return KeepOrDelete(shell, source, target, rate);
  // A whole reversal keeps the source's length and so its BlockLength; a target made
  // of the prefix and terminator alone gets the BlockLength of its own length.
  // Whatever is kept came from the source as it was opened.
  if (!shell::KeepUnlessChanged(target, {&source}, /*patch=*/!has_samples)) {
    return shell::kExitFailed;
  }
  Report(shell, target, rate, /*complete=*/true);
  return shell::kExitOk;
}

}  // namespace

int VocBack(pc::Machine& machine, const shell::Options& options) {
  return shell::RunConverterProgram(machine, options, Layout(), Convert);
}

int VocBack(pc::Machine& machine, const pc::CommandLine& command_line) {
  return VocBack(machine, VocBackOptions(command_line));
}

shell::Options VocBackOptions(const pc::CommandLine& command_line) {
  return shell::ParseOptions(command_line, Layout().options);
}

const shell::OptionTable& VocBackOptionTable() { return Layout().options; }

}  // namespace back
