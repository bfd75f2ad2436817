#include "common/shell/run_loop.h"

#include <algorithm>
#include <string>

#include "common/text/number_text.h"
#include "pc/stop_signal.h"

namespace shell {
namespace {

constexpr std::string_view kKeepQuestion = "Keep File? (Y/N)   ";
constexpr std::string_view kFileDeleted = "File Deleted.   ";
// The part is deleted, and an earlier file of the target's name stays as it was.
constexpr std::string_view kEarlierKept = "Old File Kept.   ";
// The source is read several chunks at a time, so that the system is called once per
// batch; each chunk still passes the transform on its own.
constexpr int64_t kBatchBytes = 128 * 1024;

}  // namespace

int Interrupted(ConverterShell& shell, TargetFile& target) {
  target.Discard();
  shell.TellStop(NamedText{"interrupted; ", target.name(), " was not written"});
  return 128 + pc::PendingStopSignal();
}

bool TellPartDeleted(ConverterShell& shell, const TargetFile& target, std::string_view deleted) {
  const bool earlier = target.had_file();
  if (earlier) {
    shell.machine().console.Message(
        NamedText{"part deleted; the earlier ", target.name(), " is kept as it was"}.Whole());
  } else {
    shell.machine().console.Message(deleted);
  }
  return earlier;
}

bool KeepUnlessChanged(TargetFile& target, std::initializer_list<SourceFile*> sources, bool patch,
                       std::optional<uint8_t> new_time_constant) {
  // A write that failed meanwhile is told before anything the sources say.
  if (!target.Settle()) return false;
  for (SourceFile* source : sources) {
    if (!source->Unchanged()) {
      target.Discard();
      return false;
    }
  }
  return target.Keep(patch, new_time_constant);
}

RunLoop::RunLoop(ConverterShell& shell, const RunLayout& layout, SourceFile& source,
                 TargetFile& target)
    : shell_(shell), layout_(layout), source_(source), target_(target) {}

void RunLoop::ShowSizes() {
  if (!shell_.windows_open()) return;
  shell_.kit().WinPrint(
      kMainWindow, layout_.file_size.column, layout_.file_size.row, kMainAttribute,
      std::string(layout_.file_size.text) + " " + text::DecimalText(source_.length_as_read()));
  ShowCompleted();
}

void RunLoop::ShowCompleted() {
  if (!shell_.windows_open()) return;
  shell_.kit().WinPrint(
      kMainWindow, layout_.completed.column, layout_.completed.row, kMainAttribute,
      std::string(layout_.completed.text) + " " + text::DecimalText(completed_count_));
}

std::span<uint8_t> RunLoop::NextBatch(int64_t offset) {
  const int64_t chunk_size = layout_.chunk_size;
  const int64_t left = source_.length_as_read() - offset;
  if (layout_.in_place) {
    // The target stands where the source is read, so the read lands at its file offset's
    // place in a page, and the batch's last chunk reaches the target's next write.
    const int64_t chunks = target_.ChunksToBatchEnd(chunk_size);
    return target_.Room(static_cast<size_t>(std::min(left, chunks * chunk_size)));
  }
  const int64_t batch_size = std::max<int64_t>(1, kBatchBytes / chunk_size) * chunk_size;
  if (read_buffer_.size() == 0)
    read_buffer_ = fileio::AlignedBuffer(fileio::kPageSize + batch_size);
  return read_buffer_.PlacedFor(offset, static_cast<size_t>(std::min(left, batch_size)));
}

RunLoop::Outcome RunLoop::RunChunks(const ChunkTransform& transform) {
  const int64_t file_size = source_.length_as_read();
  const int64_t chunk_size = layout_.chunk_size;
  int64_t read_count = completed_count_;  // source bytes read so far
  std::span<uint8_t> batch;
  size_t next = 0;  // where the next chunk starts in the batch
  while (true) {
    const int64_t remaining = file_size - completed_count_;
    if (remaining <= 0) return Outcome::kDone;
    if (pc::PendingStopSignal() != 0) return Outcome::kInterrupted;
    const bool last = remaining <= chunk_size;
    const auto length = static_cast<size_t>(last ? remaining : chunk_size);
    if (next == batch.size()) {
      batch = NextBatch(read_count);
      if (!source_.Read(batch)) {
        target_.Discard();
        return Outcome::kFailed;
      }
      read_count += static_cast<int64_t>(batch.size());
      next = 0;
    }
    const std::span<uint8_t> chunk = batch.subspan(next, length);
    next += length;
    const auto output = transform(chunk, last);
    if (!output) {
      // The chunk in progress is dropped; the ones before it are written.
      if (pc::PendingStopSignal() != 0) return Outcome::kInterrupted;
      // Every write so far is done, or its failure told, before the keep question.
      if (!target_.Settle()) return Outcome::kFailed;
      return Outcome::kAborted;
    }
    if (!target_.Write(*output)) return Outcome::kFailed;
    completed_count_ += static_cast<int64_t>(length);
    if (shell_.ShowsEveryChunk()) ShowCompleted();
    if (last) return Outcome::kDone;
  }
}

int RunLoop::Finish(Outcome outcome, std::optional<uint8_t> new_time_constant,
                    RunSummary* summary) {
  ShowCompleted();  // the count as the run left it
  if (outcome == Outcome::kFailed) return kExitFailed;
  if (outcome == Outcome::kInterrupted) return Interrupted(shell_, target_);
  if (outcome == Outcome::kAborted) {
    const bool keep = shell_.AskKeep(kKeepQuestion, kKeyHintColumn);
    if (pc::PendingStopSignal() != 0) return Interrupted(shell_, target_);
    if (!keep) {
      target_.Discard();
      const bool earlier = TellPartDeleted(shell_, target_, kFileDeleted);
      shell_.kit().WinPrint(kMainWindow, kKeyHintColumn, shell_.layout().key_hint_row,
                            kMainAttribute, earlier ? kEarlierKept : kFileDeleted);
      return kExitStopped;
    }
    if (!target_.WriteTerminator()) return kExitFailed;
  }
  if (!KeepUnlessChanged(target_, {&source_}, /*patch=*/true, new_time_constant)) {
    return kExitFailed;
  }
  if (summary != nullptr) {
    summary->size = target_.size();
    summary->complete = outcome == Outcome::kDone;
    shell_.ReportWritten(target_.name(), {source_.name(), target_.name()}, *summary);
  }
  return outcome == Outcome::kDone ? kExitOk : kExitStopped;
}

}  // namespace shell
