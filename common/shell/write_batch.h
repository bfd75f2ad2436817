#pragma once

// The bytes of a target gathered for its next write. Each write ends on a 128 KB file
// offset (the first one carries the 32-byte VocPrefix and ends on the first), from a
// page-aligned buffer whose bytes sit at their file offset's place in the page: the
// kernel copies such writes page by page instead of byte by byte.
//
// A transform that makes its output in Room() hands it over to Add with no copy; other
// bytes are copied in by Add.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "common/fileio/aligned_buffer.h"

namespace shell {

class WriteBatch {
 public:
  static constexpr int64_t kBoundary = 128 * 1024;

  // The buffer, made at the first byte, has room for `slack` bytes past a boundary; more
  // is made on demand.
  explicit WriteBatch(size_t slack = 64 * 1024);

  // Space for `count` more bytes after those waiting, in the buffer that is written. It
  // stays where it is until bytes are taken out by Written, so a caller that fills it
  // in pieces hands each piece to Add in turn.
  std::span<uint8_t> Room(size_t count);
  // Counts `bytes` as waiting: without a copy when they are the start of Room(), copied
  // otherwise.
  void Add(std::span<const uint8_t> bytes);

  // The file offset of the first byte waiting.
  int64_t start_offset() const { return start_offset_; }
  // The file offset just after the bytes waiting.
  int64_t end_offset() const { return start_offset_ + static_cast<int64_t>(size_); }
  // How many more bytes reach the next boundary.
  int64_t ToBoundary() const { return NextBoundary() - end_offset(); }

  // The bytes up to the next boundary once they are all there; empty before.
  std::span<const uint8_t> Ready() const;
  // Every byte waiting, for the last write.
  std::span<const uint8_t> All() const {
    return size_ == 0 ? std::span<const uint8_t>() : std::span<const uint8_t>(Start(), size_);
  }
  // The first `count` bytes reached the file: the rest moves to the front.
  void Written(size_t count);
  // The bytes of Ready(), kept where they are for a write on another thread, while the
  // batch goes on in another buffer with the rest (and the room handed out past them),
  // as Written leaves it. The bytes stay until Reuse.
  std::span<const uint8_t> HandOff();
  // The bytes handed off, but for the latest `in_hand` handoffs, reached the file: their
  // buffers take the next handoffs.
  void Reuse(size_t in_hand);
  void Clear();

 private:
  int64_t NextBoundary() const { return (start_offset_ / kBoundary + 1) * kBoundary; }
  // Where the byte of start_offset_ lies: at its place in a page.
  uint8_t* Start() const {
    return buffer_.data() + static_cast<size_t>(start_offset_) % fileio::kPageSize;
  }
  void Reserve(size_t count);

  size_t slack_;
  fileio::AlignedBuffer buffer_;
  std::deque<fileio::AlignedBuffer> handed_;  // hold the bytes handed off, until Reuse
  std::vector<fileio::AlignedBuffer> spare_;  // the buffers the next handoffs go on in
  int64_t start_offset_ = 0;                  // the file offset of the first byte waiting
  size_t size_ = 0;                           // bytes waiting
  size_t reserved_ = 0;                       // bytes from Start() that Room() has handed out
};

}  // namespace shell
