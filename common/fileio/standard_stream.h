#pragma once

// Standard input as a source and standard output as a target, both named "-" on the
// command line: whether the stream can carry sound at all (open, and no terminal), whether
// it is the same file as another of the run, and how its data passes. Standard input is
// copied into an unnamed temporary file, so that it can be examined and read at any
// offset (backwards too) like a named file; standard output is written whole, from a
// temporary file that holds the complete target.

#include <unistd.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/fileio/file_access.h"
#include "common/fileio/file_id.h"
#include "common/fileio/file_status.h"

namespace fileio {

// The name that stands for standard input as a source, and standard output as a target.
inline constexpr std::string_view kStandardStreamName = "-";
inline bool IsStandardStream(std::string_view name) { return name == kStandardStreamName; }

// Standard input copied into a file of its own.
struct StandardInputCopy {
  FileHandle handle = kNoFile;  // open for reading at offset 0; kNoFile on failure
  FileStatus status;
  // On failure: the temporary folder failed (it could not take the file, or the data)
  // rather than standard input.
  bool in_temporary_folder = false;
};

// Standard output written from a complete file.
struct WholeWrite {
  FileStatus status;
  bool interrupted = false;  // a stop signal cut it short
  int64_t copied = 0;        // the bytes that went out
  int64_t length = 0;        // of the file
};

class StandardStream {
 public:
  static StandardStream Input() { return StandardStream(STDIN_FILENO); }
  static StandardStream Output() { return StandardStream(STDOUT_FILENO); }

  enum class State { kReady, kClosed, kTerminal };
  // kReady when sound can pass: the stream is open, and no terminal.
  State Check() const;

  // The file behind the stream, any kind of file; empty when the stream is closed.
  std::optional<FileId> id() const;
  // True when the stream is one of the files `ids` (those of the named sources).
  bool IsOneOf(std::span<const std::optional<FileId>> ids) const;
  // True when both streams lead to one regular file (`<F >F`): a copy made of one
  // earlier still reads what the other overwrites.
  bool SameRegularFile(const StandardStream& other) const;

  // Standard input: copied to its end into a new unnamed file in $TMPDIR (or /tmp). A
  // copy that passes kLargestFile stops there: the file then shows a length too large
  // for a VOC file. A stream whose first bytes differ from `start` stops as soon as they
  // have arrived: the file holds what came, for the caller to refuse. A stop signal ends
  // the wait for a writer that stalls (a failure, EINTR).
  StandardInputCopy CopyIn(std::string_view start = {}) const;

  // Standard output: all of `from` (an open descriptor), from its offset 0 on, going on
  // after short writes. A stop signal ends it early (interrupted); a reader that is gone
  // fails with EPIPE, its SIGPIPE held off and dropped.
  WholeWrite WriteWhole(int from) const;

 private:
  explicit StandardStream(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace fileio
