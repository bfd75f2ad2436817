#pragma once

// One conversion from source to target after the form: the target replaced, the
// VocPrefix copied, the sound data pushed through the tool's transform chunk by chunk
// with progress, Esc and the keep-or-delete question, the BlockLength rewritten.
// Every failing file operation stops the run with a message, and the incomplete target
// is removed, so a target is always complete, kept on request, or gone.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/fileio/file_access.h"
#include "common/shell/shell.h"
#include "common/voc/voc.h"

namespace shell {

// Where the run loop writes its status texts in the main window.
struct RunLayout {
  int chunk_size;
  Text file_size{11, 10, "File Size: "};
  Text completed{11, 11, "Completed: "};
};

// Transforms one chunk read from the source and gives the bytes to write, or nothing
// when Esc stopped the run. In the last chunk the source's final byte is copied
// unchanged. The keyboard is polled by the transform itself.
using ChunkTransform =
    std::function<std::optional<std::span<const uint8_t>>(std::span<uint8_t> chunk, bool last)>;

class RunLoop {
 public:
  RunLoop(ConverterShell& shell, const RunLayout& layout);

  // Refuses a pair naming the same file in any spelling, before anything is touched.
  bool RefuseSameFile();
  // Opens the source (read only: it is never written) and reads its VocPrefix and size.
  bool OpenSource();
  // Refuses a target whose length is known to exceed what a BlockLength can carry.
  bool RefuseTooLong(int64_t target_length);
  // Deletes an existing target file, creates the target and opens it.
  bool ReplaceTarget();
  // "File Size: " and "Completed: " with their numbers.
  void ShowSizes();
  void ShowCompleted();
  // Writes the VocPrefix (or a changed copy) to the target.
  bool WritePrefix(std::span<const uint8_t> prefix);

  enum class Outcome { kDone, kAborted, kFailed };
  // Full chunks while more than a chunk remains, then the last chunk.
  Outcome RunChunks(const ChunkTransform& transform);

  // The finish after the chunks: the patch at a normal end; after Esc the keep
  // question; after a failure the target removed. Returns the exit status.
  int Finish(Outcome outcome, std::optional<uint8_t> new_time_constant = {});

  // Asks `question` at `column` of the key hint row until Y or N (either case). False
  // for N, and when no key can come any more.
  bool AskKeep(std::string_view question, int column);
  // Closes and deletes the target after a failure, with a message naming the step.
  int Fail(std::string_view what, std::string_view name, int error);
  // Closes the target if it is open; FileError() then tells whether the close failed.
  void CloseTarget();

  ConverterShell& shell() { return shell_; }
  fileio::FileHandle source() const { return source_; }
  fileio::FileHandle target() const { return target_; }
  const voc::VocPrefix& prefix() const { return prefix_; }
  int32_t file_size() const { return file_size_; }
  int32_t completed_count() const { return completed_count_; }
  void add_completed(int32_t count) { completed_count_ += count; }

 private:
  ConverterShell& shell_;
  const RunLayout& layout_;
  fileio::FileHandle source_ = fileio::kNoFile;
  fileio::FileHandle target_ = fileio::kNoFile;
  voc::VocPrefix prefix_{};
  int32_t file_size_ = 0;
  int32_t completed_count_ = voc::kPrefixSize;
  // Writes the transformed bytes not yet written; false (after Fail) when that failed.
  bool WritePending();

  static constexpr int32_t kBatchBytes = 128 * 1024;
  std::vector<uint8_t> chunk_buffer_;  // the chunks of one read
  std::vector<uint8_t> pending_;       // transformed bytes waiting for one write
};

// The message for a failed file step: "Cannot write OUT.VOC: Disk full (61)".
std::string FailureText(std::string_view what, std::string_view name, int error);

}  // namespace shell
