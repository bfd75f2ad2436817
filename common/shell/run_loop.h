#pragma once

// One conversion's chunk loop from source to target: the sound data pushed through the
// tool's transform chunk by chunk with progress, Esc and the keep-or-delete question, a
// stop signal, and the BlockLength rewritten when the target is kept.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>

#include "common/fileio/aligned_buffer.h"
#include "common/shell/shell.h"
#include "common/shell/source_file.h"
#include "common/shell/target_file.h"

namespace shell {

// Where the run loop writes its status texts in the main window.
// The run's progress labels in the main window, as the layout shows them before the run;
// during the run each is followed by its number after a blank.
inline constexpr Text kFileSizeLabel{11, 10, "File Size:"};
inline constexpr Text kCompletedLabel{11, 11, "Completed:"};

struct RunLayout {
  int chunk_size;
  // The transform gives each chunk back in place, as long as it came: the source is then
  // read straight into the buffer that is written. A transform that makes other bytes
  // makes them in TargetFile::Room, or anywhere else at the cost of a copy.
  bool in_place = true;
  Text file_size = kFileSizeLabel;
  Text completed = kCompletedLabel;
};

// Transforms one chunk read from the source and gives the bytes to write, or nothing
// when Esc stopped the run. In the last chunk the source's final byte is copied
// unchanged. The keyboard is polled by the transform itself.
using ChunkTransform =
    std::function<std::optional<std::span<const uint8_t>>(std::span<uint8_t> chunk, bool last)>;

class RunLoop {
 public:
  RunLoop(ConverterShell& shell, const RunLayout& layout, SourceFile& source, TargetFile& target);

  // "File Size:" and "Completed:" with their numbers.
  void ShowSizes();
  void ShowCompleted();

  enum class Outcome { kDone, kAborted, kInterrupted, kFailed };
  // Full chunks while more than a chunk remains, then the last chunk.
  Outcome RunChunks(const ChunkTransform& transform);

  // The finish after the chunks: the target kept and patched at a normal end; after Esc
  // the keep question; after a stop signal or a failure the target removed. A kept
  // target is told in the `summary` line, its size filled in here. Returns the exit
  // status.
  int Finish(Outcome outcome, std::optional<uint8_t> new_time_constant = {},
             RunSummary* summary = nullptr);

 private:
  ConverterShell& shell_;
  const RunLayout& layout_;
  SourceFile& source_;
  TargetFile& target_;
  // The whole chunks of the next read, from `offset` on: in place, those that bring the
  // target to its next write; else about 128 KB.
  std::span<uint8_t> NextBatch(int64_t offset);

  int64_t completed_count_ = voc::kPrefixSize;  // CompletedCount
  fileio::AlignedBuffer read_buffer_;           // the chunks of one read, when not in place
};

// Keeps the target (TargetFile::Keep) only when every source is as it was when it was
// opened; a source that changed while it was read fails the run, the target discarded.
bool KeepUnlessChanged(TargetFile& target, std::initializer_list<SourceFile*> sources, bool patch,
                       std::optional<uint8_t> new_time_constant = {});

// After Esc then N, the target discarded: the console's line, `deleted` where no earlier
// file of the name stays. True when one stays.
bool TellPartDeleted(ConverterShell& shell, const TargetFile& target, std::string_view deleted);

// After a stop signal: the target removed, one line saying so. Returns 128 + the signal.
int Interrupted(ConverterShell& shell, TargetFile& target);

}  // namespace shell
