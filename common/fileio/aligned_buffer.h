#pragma once

// A byte buffer that starts on a page. The kernel copies between a buffer and the page
// cache fastest when both sit at the same place in their pages, so the file batches are
// kept in such buffers and placed to match their file offsets.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>

namespace fileio {

inline constexpr size_t kPageSize = 4096;

class AlignedBuffer {
 public:
  AlignedBuffer() = default;
  // `size` bytes, rounded up to whole pages; their contents are not set.
  explicit AlignedBuffer(size_t size)
      : size_((size + kPageSize - 1) / kPageSize * kPageSize),
        bytes_(
            static_cast<uint8_t*>(std::aligned_alloc(kPageSize, size_ == 0 ? kPageSize : size_))) {
    if (bytes_ == nullptr) throw std::bad_alloc();
  }

  uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  // `count` bytes whose address agrees with `file_offset` modulo the page size.
  std::span<uint8_t> PlacedFor(int64_t file_offset, size_t count) const {
    return {bytes_.get() + static_cast<size_t>(file_offset) % kPageSize, count};
  }

 private:
  struct Free {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
  };
  size_t size_ = 0;
  std::unique_ptr<uint8_t[], Free> bytes_;
};

}  // namespace fileio
