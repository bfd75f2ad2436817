#include "tools/back/vocback.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/shell/command_line.h"
#include "common/shell/run_loop.h"
#include "common/shell/shell.h"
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
constexpr std::string_view kPackedText = " is a PACKED file.";
constexpr std::string_view kDeletedText = " Deleted.";

const shell::ShellLayout& Layout() {
  static const shell::ShellLayout layout{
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
  return layout;
}

void PrintHintRow(shell::ConverterShell& shell, int column, std::string_view text) {
  shell.kit().WinPrint(shell::kMainWindow, column, kHintRow, shell::kMainAttribute, text);
}

void ShowNumber(shell::ConverterShell& shell, int row, long long value) {
  shell.kit().WinPrint(shell::kMainWindow, kNumberColumn, row, shell::kMainAttribute,
                       shell::DecimalText(value));
}

bool FailedBeyondShortRead() {
  const int error = fileio::FileError();
  return error != 0 && error != fileio::kShortRead;
}

// The state of one reversal.
struct Reversal {
  int32_t file_length = 0;
  int32_t completed_count = voc::kPrefixSize;
  std::vector<uint8_t> chunk_buffer;
  std::vector<uint8_t> reversed;  // reversed chunks not yet written, in target order
};

// Reversed chunks are written to the target several at a time, so that a 16 MB file
// takes a few hundred writes instead of 1640; the bytes and their order are the same.
constexpr size_t kWriteBatch = 128 * 1024;

bool WriteReversed(shell::RunLoop& run, Reversal& reversal) {
  if (reversal.reversed.empty()) return true;
  fileio::FileWrite(run.target(), reversal.reversed);
  reversal.reversed.clear();
  if (!fileio::FileFailed()) return true;
  run.Fail("write", run.shell().target_name, fileio::FileError());
  return false;
}

// The chunks from the end of the sample region to its start, each read, reversed and
// written; the keyboard is polled once after each chunk but the last.
Outcome ReverseChunks(shell::RunLoop& run, Reversal& reversal) {
  shell::ConverterShell& shell = run.shell();
  ChunkWalk walk = FirstChunk(reversal.file_length);
  reversal.chunk_buffer.assign(walk.chunk_length, voc::kSilenceByte);
  while (true) {
    // The front-most chunk is empty when the sample count is a multiple of the step.
    if (!reversal.chunk_buffer.empty()) {
      fileio::FileSeek(run.source(), walk.read_position);
      if (fileio::FileFailed()) {
        run.Fail("seek", shell.source_name, fileio::FileError());
        return Outcome::kFailed;
      }
      fileio::FileRead(run.source(), reversal.chunk_buffer);
      if (FailedBeyondShortRead()) {
        run.Fail("read", shell.source_name, fileio::FileError());
        return Outcome::kFailed;
      }
      const size_t at = reversal.reversed.size();
      reversal.reversed.resize(at + reversal.chunk_buffer.size());
      ReverseBytes(reversal.chunk_buffer, std::span(reversal.reversed).subspan(at));
      if (reversal.reversed.size() >= kWriteBatch && !WriteReversed(run, reversal)) {
        return Outcome::kFailed;
      }
    }
    reversal.completed_count += static_cast<int32_t>(reversal.chunk_buffer.size());
    ShowNumber(shell, kCountRow, reversal.completed_count);
    if (walk.last) return WriteReversed(run, reversal) ? Outcome::kDone : Outcome::kFailed;
    StepBack(walk);
    if (shell.machine().keyboard.PollForEsc()) {
      shell.aborted = 1;
      return WriteReversed(run, reversal) ? Outcome::kAborted : Outcome::kFailed;
    }
    if (walk.last) reversal.chunk_buffer.assign(walk.chunk_length, voc::kSilenceByte);
  }
}

// After Esc: the part with its terminator is kept with its BlockLength rewritten, or
// deleted.
int KeepOrDelete(shell::RunLoop& run) {
  shell::ConverterShell& shell = run.shell();
  const std::string& name = shell.target_name;
  const std::string shown_name = shell::FoldUpper(name);
  const std::string question = "Keep " + shown_name + "? (Y/N)   ";
  const int column = std::max(0, kPromptEnd - static_cast<int>(question.size()));
  if (run.AskKeep(question, column)) {
    run.CloseTarget();
    if (fileio::FileFailed()) return run.Fail("close", name, fileio::FileError());
    const int patch_error = voc::PatchBlockLength(name);
    if (patch_error != 0) return run.Fail("update", name, patch_error);
    return shell::kExitStopped;
  }
  run.CloseTarget();
  fileio::FileDelete(name);
  if (fileio::FileFailed()) {
    shell.ShowError(shell::FailureText("delete", name, fileio::FileError()));
    return shell::kExitFailed;
  }
  PrintHintRow(shell, column, std::string(question.size(), ' '));
  const std::string deleted = shown_name + std::string(kDeletedText);
  PrintHintRow(shell, kDeletedColumn, deleted);
  shell.machine().console.Message(deleted);
  return shell::kExitStopped;
}

// Everything after the source is open; the caller closes the source.
int Reverse(shell::RunLoop& run) {
  shell::ConverterShell& shell = run.shell();
  const voc::VocPrefix& prefix = run.prefix();
  Reversal reversal;
  reversal.file_length = run.file_size();
  // The target is as long as the source; a packed source is refused with an empty one.
  if (!voc::IsPacked(prefix) && !run.RefuseTooLong(reversal.file_length)) {
    return shell::kExitStopped;
  }
  if (!run.ReplaceTarget()) return shell::kExitFailed;
  if (voc::IsPacked(prefix)) {
    PrintHintRow(shell, kPackedBlanksColumn, std::string(kPackedBlanks, ' '));
    const std::string packed = shell::FoldUpper(shell.source_name) + std::string(kPackedText);
    PrintHintRow(shell, kPackedColumn, packed);
    shell.machine().console.Error(packed);
    run.CloseTarget();
    return shell::kExitStopped;
  }
  ShowNumber(shell, kRateRow, voc::RateFromTimeConstant(voc::TimeConstant(prefix)));
  ShowNumber(shell, kLengthRow, reversal.file_length);
  if (!run.WritePrefix(prefix)) return shell::kExitFailed;

  // Without a sample byte the target is the VocPrefix and the terminator alone.
  const bool has_samples = SampleCount(reversal.file_length) > 0;
  Outcome outcome = Outcome::kDone;
  if (has_samples) {
    outcome = ReverseChunks(run, reversal);
  } else {
    ShowNumber(shell, kCountRow, reversal.completed_count);
  }
  if (outcome == Outcome::kFailed) return shell::kExitFailed;

  voc::WriteTerminator(run.target());
  if (fileio::FileFailed()) return run.Fail("write", shell.target_name, fileio::FileError());
  if (outcome == Outcome::kAborted) return KeepOrDelete(run);
  run.CloseTarget();
  if (fileio::FileFailed()) return run.Fail("close", shell.target_name, fileio::FileError());
  // A whole reversal keeps the source's length and so its BlockLength; a target made
  // of the prefix and terminator alone gets the BlockLength of its own length.
  if (!has_samples) {
    const int patch_error = voc::PatchBlockLength(shell.target_name);
    if (patch_error != 0) return run.Fail("update", shell.target_name, patch_error);
  }
  return shell::kExitOk;
}

int Convert(shell::ConverterShell& shell) {
  static const shell::RunLayout run_layout{.chunk_size = kChunkSize};
  shell::RunLoop run(shell, run_layout);
  if (!run.RefuseSameFile()) return shell::kExitStopped;
  const int status = run.OpenSource() ? Reverse(run) : shell::kExitFailed;
  if (run.source() != fileio::kNoFile) fileio::FileClose(run.source());
  return status;
}

}  // namespace

int VocBack(pc::Machine& machine, std::string_view command_line) {
  return shell::RunConverterProgram(machine, command_line, Layout(), Convert);
}

}  // namespace back
