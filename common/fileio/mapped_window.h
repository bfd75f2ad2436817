#pragma once

// Part of an open file looked at where the page cache holds it, mapped read only into
// memory: nothing is copied, so a walk over the heads strewn through a file costs no read
// of the bytes between them. A file that shrinks under the mapping would end the program
// at the first look past its new end (SIGBUS); while a window is mapped, such a look
// finds zeros instead and the window tells it by lost(). One window is mapped at a time
// in the process; the handler for the fault is there only while it is.

#include <cstddef>
#include <cstdint>

#include "common/fileio/aligned_buffer.h"
#include "common/fileio/file_access.h"

namespace fileio {

class MappedWindow {
 public:
  MappedWindow() = default;
  ~MappedWindow() { Unmap(); }
  MappedWindow(const MappedWindow&) = delete;
  MappedWindow& operator=(const MappedWindow&) = delete;

  // Maps [offset, offset + count) of `handle` in place of what the window held; `offset`
  // is a multiple of kPageSize. False where the file cannot be mapped, or another window
  // is mapped already: the caller reads the bytes instead.
  bool Map(FileHandle handle, int64_t offset, size_t count);
  // Unmaps it; lost() keeps telling whether a look went past the file's end.
  void Unmap();

  // The byte of file offset `offset` of the window is data()[offset - start].
  const uint8_t* data() const { return start_; }
  bool mapped() const { return start_ != nullptr; }
  // True when a look since the first Map (until the next first Map) went past the file's end: the
  // file shrank.
  bool lost() const;

 private:
  uint8_t* start_ = nullptr;
  size_t size_ = 0;
  bool lost_ = false;
  bool installed_ = false;  // this window's fault handler is in place
};

}  // namespace fileio
