#pragma once

// A converter's target: its name looked up and checked before anything is written, the
// data written whole in a temporary file, and put in the target's place only when the
// run keeps it (fileio::ReplacingFile says how). A target that is not kept, on any way
// out, leaves an earlier file of its name as it was and no temporary file behind. The
// name "-" is standard output, for a run as a plain command-line tool.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/fileio/file_access.h"
#include "common/fileio/replacing_file.h"
#include "common/fileio/standard_stream.h"
#include "common/shell/shell.h"
#include "common/shell/write_batch.h"
#include "common/shell/write_behind.h"
#include "common/voc/chain_layout.h"

namespace shell {

class TargetFile {
 public:
  // A target longer than this is written on a thread of its own while the run reads and
  // transforms the next batch; a shorter one pays less for the writes than for a thread.
  static constexpr int64_t kWriteBehindLength = 1024 * 1024;
  // The batches the writing thread may have in hand: enough that it goes on writing
  // while the run makes the next.
  static constexpr size_t kBatchesInHand = 3;

  TargetFile(ConverterShell& shell, std::string name);
  ~TargetFile();  // a target not kept is removed
  TargetFile(const TargetFile&) = delete;
  TargetFile& operator=(const TargetFile&) = delete;

  // Refuses, before anything is written, a target that is one of the sources (standard
  // output too, and standard input where it is a source and the same file), that
  // exists but is no regular file, that the user may not write (read-only), whose folder
  // is missing or takes no new file, or whose name is longer than its folder takes; and
  // "-" where standard output is not free for sound. False after the message, with
  // exit_status() telling which.
  bool Check(std::span<const std::optional<fileio::FileId>> sources);
  // Takes the length of the single-block file the target stands for, known before
  // anything is written: a target too long for one block is written as a chain of
  // blocks. One whose chain would pass the largest file is refused.
  bool CheckLength(int64_t target_length);
  // Creates the file under its temporary name.
  bool Create();

  // Appends bytes; they reach the file several chunks at a time, each write ending on a
  // 128 KB offset. Bytes made in room() are taken without a copy.
  bool Write(std::span<const uint8_t> bytes);
  // Space for the next `count` bytes in the buffer that is written.
  std::span<uint8_t> Room(size_t count) { return batch_.Room(count); }
  // How many whole chunks of `chunk_size` bytes bring the target to its next write, or
  // past it (at least one): the chunks worth reading at once.
  int64_t ChunksToBatchEnd(int64_t chunk_size) const {
    return std::max<int64_t>(1, (batch_.ToBoundary() + chunk_size - 1) / chunk_size);
  }
  // Waits until the writing thread, if any, has at most `left` batches in hand: false
  // after the message, the target discarded, where a write failed. A run waits for all
  // (0) before it asks or checks anything that a write failure would have ended first.
  bool Settle(size_t left = 0);
  // Writes what is waiting.
  bool Flush();
  bool WriteTerminator();

  // Finishes a kept target: what is waiting written, the BlockLength (and a new
  // TimeConstant) patched when asked, the file closed and given its name.
  bool Keep(bool patch, std::optional<uint8_t> new_time_constant = {});
  // Closes and removes the temporary file; the name keeps what it held.
  void Discard();

  // A failure of a step that names `file`: the message, the target discarded.
  bool Fail(std::string_view what, std::string_view file, int error);
  bool Fail(const NamedText& text);
  // A failed step of the temporary file, which names $TMPDIR where the data waits there.
  bool FailInFolder(const NamedText& failure);

  // The name as messages give it: "standard output" for "-".
  const std::string& name() const;
  int exit_status() const { return exit_status_; }
  // True when the name led to a regular file when it was checked: a discarded target
  // leaves that earlier file as it was.
  bool had_file() const;
  // The bytes the target holds on disk, once it is kept.
  int64_t size() const { return batch_.end_offset() + voc::kContinuationHeadSize * heads_written_; }

 private:
  bool CheckStandardOutput(std::span<const std::optional<fileio::FileId>> sources);
  // Standard output is a source's file, or standard input's where that is a source.
  bool OutputIsASource(std::span<const std::optional<fileio::FileId>> sources) const;
  // Writes the bytes of the single-block file from `offset` on, a continuation head
  // before the first sample of each block after the first: the outcome, told by WriteOut
  // where it failed. Put runs on the writing thread too, which alone moves heads_written_
  // while it has a batch in hand.
  fileio::FileStatus Put(std::span<const uint8_t> bytes, int64_t offset);
  bool WriteOut(std::span<const uint8_t> bytes, int64_t offset);
  // Finds and admits the target at `path`: the `looks`th look.
  bool LookAt(const std::string& path, std::span<const std::optional<fileio::FileId>> sources,
              int looks);
  // A name the file layer would not take (`status`), for a file that exists or a new one.
  bool RefuseName(const fileio::FileStatus& status, bool exists);
  bool Refuse(const NamedText& text, int status = kExitStopped);
  void ShowRefusal(std::string_view text, int status = kExitStopped);

  ConverterShell& shell_;
  std::string name_;
  fileio::ReplacingFile file_;
  fileio::FileHandle handle_ = fileio::kNoFile;  // the temporary file the data goes to
  WriteBatch batch_;           // holds the bytes of the single-block file, without the heads
  int64_t continuations_ = 0;  // the heads a whole target takes
  int64_t heads_written_ = 0;
  // The offset of a kept part's terminator, which follows its block without a head.
  int64_t terminator_offset_ = INT64_MAX;
  int exit_status_ = kExitOk;
  bool write_behind_ = false;  // the target is long enough for a writing thread
  int64_t length_on_disk_ = 0;  // the target's length as written, chain heads included
  WriteBehind behind_;  // the writing thread, from Create until the target is kept or discarded
};

}  // namespace shell
