#pragma once

// A sound file opened read only and owned for as long as it is read: the handle is closed
// when the Source goes, on every way out. It is examined once through the SourceView, and
// what the system said about it then (its length, modification and change times, taken
// from the open handle) is kept, so that a file written while it was read can be told.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/fileio/file_access.h"
#include "common/voc/source_view.h"

namespace voc {

class Source {
 public:
  Source() = default;
  ~Source() { Close(); }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  // Opens `name` read only and takes its stamp from the handle. 0, or the error number of
  // the step that failed; `*step` says which ("open" or "read").
  int Open(std::string_view name, std::string_view* step);
  // Takes an open handle as its own (the handle is closed with the Source); 0 or the
  // error number.
  int Adopt(fileio::FileHandle handle);
  void Close();

  // The file's own length in 64 bits, as the handle told it when opened.
  int64_t file_length() const { return stamp_.size; }
  // What the handle told when opened: the file's device and inode, length and times.
  const fileio::FileStamp& stamp() const { return stamp_; }
  // True when the file is longer than the file layer's 32-bit offsets reach.
  bool too_large() const { return file_length() > fileio::kLargestFile; }

  // Examines the first `size` bytes (at most file_length()) as a VOC file; see SourceView.
  SourceCheck Examine(int64_t size);
  const SourceView& view() const { return view_; }
  // The length of the file as read (SourceView::length()).
  int64_t length() const { return view_.length(); }

  // A read's result with the error number of a failed one.
  struct Outcome {
    SourceView::ReadResult result = SourceView::ReadResult::kOk;
    int error = 0;
  };
  // The bytes [offset, offset + buffer.size()) of the file as read (SourceView::Read, and
  // below offset 32 the prefix as read).
  Outcome Read(int64_t offset, std::span<uint8_t> buffer);
  // The same, cut at length(): what lies past it keeps what the buffer held, and the
  // result is kShort, as a short read of the file itself.
  Outcome ReadUpTo(int64_t offset, std::span<uint8_t> buffer);

  enum class Sameness { kSame, kChanged, kFailed };
  // Whether the file is still as it was when opened: the same length, modification time
  // and change time. kFailed puts the error number in `*error`.
  Sameness StillAsOpened(int* error) const;

  fileio::FileHandle handle() const { return handle_; }

 private:
  fileio::FileHandle handle_ = fileio::kNoFile;
  fileio::FileStamp stamp_;
  SourceView view_;
};

}  // namespace voc
