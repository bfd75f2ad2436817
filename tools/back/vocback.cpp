#include "tools/back/vocback.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/shell/command_line.h"
#include "common/shell/run_loop.h"
#include "common/shell/shell.h"
#include "common/shell/source_file.h"
#include "common/shell/target_file.h"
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
constexpr int kPackedBlanksColumn = 15;
constexpr int kPackedColumn = 24;
constexpr int kPackedBlanks = 25;
// The keep prompt ends in column 47, under the last letter of the key hint.
constexpr int kPromptEnd = 48;
constexpr int kDeletedColumn = 30;
constexpr int kInteriorWidth = 49;  // columns 0 to 48 of the main window
constexpr std::string_view kPackedText = " is a PACKED file.";
constexpr std::string_view kDeletedText = " Deleted.";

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
  };
  return kLayout;
}

void PrintHintRow(shell::ConverterShell& shell, int column, std::string_view text) {
  shell.kit().WinPrint(shell::kMainWindow, column, kHintRow, shell::kMainAttribute, text);
}

void ShowNumber(shell::ConverterShell& shell, int row, long long value) {
  shell.kit().WinPrint(shell::kMainWindow, kNumberColumn, row, shell::kMainAttribute,
                       shell::DecimalText(value));
}

// The chunks from the end of the sample region to its start, each read, reversed and
// written; the keyboard is polled once after each chunk but the last.
Outcome ReverseChunks(shell::ConverterShell& shell, shell::SourceFile& source,
                      shell::TargetFile& target) {
  int32_t completed_count = voc::kPrefixSize;
  ChunkWalk walk = FirstChunk(source.file_size());
  std::vector<uint8_t> chunk_buffer(walk.chunk_length, voc::kSilenceByte);
  std::vector<uint8_t> reversed(chunk_buffer.size());
  while (true) {
    // The front-most chunk is empty when the sample count is a multiple of the step.
    if (!chunk_buffer.empty()) {
      if (!source.ReadAt(walk.read_position, chunk_buffer)) return Outcome::kFailed;
      reversed.resize(chunk_buffer.size());
      ReverseBytes(chunk_buffer, reversed);
      if (!target.Write(reversed)) return Outcome::kFailed;
    }
    completed_count += static_cast<int32_t>(chunk_buffer.size());
    ShowNumber(shell, kCountRow, completed_count);
    if (walk.last) return Outcome::kDone;
    StepBack(walk);
    if (pc::PendingStopSignal() != 0) return Outcome::kInterrupted;
    if (shell.machine().keyboard.PollForEsc()) return Outcome::kAborted;
    if (walk.last) chunk_buffer.assign(walk.chunk_length, voc::kSilenceByte);
  }
}

// After Esc: the part with its terminator is kept with its BlockLength rewritten, or
// deleted.
int KeepOrDelete(shell::ConverterShell& shell, shell::TargetFile& target) {
  // A long name is shortened from the left, so that "(Y/N)" always shows.
  const std::string shown_name = shell::FoldUpper(target.name());
  const std::string question =
      shell::NamedText{"Keep ", shown_name, "? (Y/N)   "}.Fitted(kPromptEnd);
  const int column = kPromptEnd - static_cast<int>(question.size());
  const bool keep = shell.AskKeep(question, column);
  if (pc::PendingStopSignal() != 0) return shell::Interrupted(shell, target);
  if (keep) return target.Keep(/*patch=*/true) ? shell::kExitStopped : shell::kExitFailed;
  target.Discard();
  PrintHintRow(shell, column, std::string(question.size(), ' '));
  const shell::NamedText deleted{"", shown_name, std::string(kDeletedText)};
  PrintHintRow(shell, kDeletedColumn, deleted.Fitted(kInteriorWidth - kDeletedColumn));
  shell.machine().console.Message(deleted.Whole());
  return shell::kExitStopped;
}

int Convert(shell::ConverterShell& shell) {
  shell::SourceFile source(shell, shell.source_name);
  shell::TargetFile target(shell, shell.target_name);
  if (!source.Open()) return source.exit_status();
  if (!target.Check({{source.id()}})) return target.exit_status();
  const voc::VocPrefix& prefix = source.prefix();
  if (voc::IsPacked(prefix)) {
    PrintHintRow(shell, kPackedBlanksColumn, std::string(kPackedBlanks, ' '));
    const shell::NamedText packed{"", shell::FoldUpper(shell.source_name), std::string(kPackedText)};
    PrintHintRow(shell, kPackedColumn, packed.Fitted(kInteriorWidth - kPackedColumn));
    shell.machine().console.Error(packed.Whole());
    return shell::kExitStopped;
  }
  // The target is as long as the source.
  const int32_t file_length = source.file_size();
  if (!target.CheckLength(file_length)) return target.exit_status();
  if (!target.Create()) return target.exit_status();
  ShowNumber(shell, kRateRow, voc::RateFromTimeConstant(voc::TimeConstant(prefix)));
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
  source.Close();
  if (outcome == Outcome::kFailed) return shell::kExitFailed;
  if (outcome == Outcome::kInterrupted) return shell::Interrupted(shell, target);
  if (!target.WriteTerminator()) return target.exit_status();
  if (outcome == Outcome::kAborted) return KeepOrDelete(shell, target);
  // A whole reversal keeps the source's length and so its BlockLength; a target made
  // of the prefix and terminator alone gets the BlockLength of its own length.
  return target.Keep(/*patch=*/!has_samples) ? shell::kExitOk : shell::kExitFailed;
}

}  // namespace

int VocBack(pc::Machine& machine, const pc::CommandLine& command_line) {
  return shell::RunConverterProgram(machine, command_line, Layout(), Convert);
}

}  // namespace back
