#include "common/shell/write_batch.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace shell {

WriteBatch::WriteBatch(size_t slack) : slack_(slack) {}

void WriteBatch::Reserve(size_t count) {
  const size_t lead = static_cast<size_t>(start_offset_) % fileio::kPageSize;
  if (lead + count <= buffer_.size()) return;
  // The first buffer holds a page's lead, a whole batch and the slack; a larger one is
  // made only for a piece that does not fit.
  const size_t first = fileio::kPageSize + kBoundary + slack_;
  fileio::AlignedBuffer larger(buffer_.size() == 0 ? std::max(first, lead + count)
                                                   : lead + count + kBoundary);
  if (reserved_ > 0) std::memcpy(larger.data() + lead, Start(), reserved_);
  buffer_ = std::move(larger);
}

std::span<uint8_t> WriteBatch::Room(size_t count) {
  Reserve(size_ + count);
  reserved_ = std::max(reserved_, size_ + count);
  return {Start() + size_, count};
}

void WriteBatch::Add(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  // Bytes made in the room fit without a new buffer, wherever in it they lie.
  Reserve(size_ + bytes.size());
  uint8_t* end = Start() + size_;
  if (bytes.data() != end) std::memmove(end, bytes.data(), bytes.size());
  size_ += bytes.size();
  reserved_ = std::max(reserved_, size_);
}

std::span<const uint8_t> WriteBatch::Ready() const {
  const int64_t to_boundary = NextBoundary() - start_offset_;
  if (static_cast<int64_t>(size_) < to_boundary) return {};
  return {Start(), static_cast<size_t>(to_boundary)};
}

void WriteBatch::Written(size_t count) {
  const uint8_t* rest = Start() + count;
  const size_t kept = reserved_ - count;
  start_offset_ += static_cast<int64_t>(count);
  size_ -= count;
  reserved_ = kept;
  // Room handed out beyond the waiting bytes moves with them.
  std::memmove(Start(), rest, kept);
}

std::span<const uint8_t> WriteBatch::HandOff() {
  const std::span<const uint8_t> ready = Ready();
  const size_t kept = reserved_ - ready.size();
  const int64_t next_start = start_offset_ + static_cast<int64_t>(ready.size());
  const size_t lead = static_cast<size_t>(next_start) % fileio::kPageSize;
  const size_t needed = std::max(buffer_.size(), lead + kept);
  fileio::AlignedBuffer next;
  if (!spare_.empty() && spare_.back().size() >= needed) {
    next = std::move(spare_.back());
    spare_.pop_back();
  } else {
    next = fileio::AlignedBuffer(needed);
  }
  if (kept > 0) std::memcpy(next.data() + lead, ready.data() + ready.size(), kept);
  handed_.push_back(std::exchange(buffer_, std::move(next)));
  start_offset_ = next_start;
  size_ -= ready.size();
  reserved_ = kept;
  return ready;
}

void WriteBatch::Reuse(size_t in_hand) {
  while (handed_.size() > in_hand) {
    spare_.push_back(std::move(handed_.front()));
    handed_.pop_front();
  }
}

void WriteBatch::Clear() {
  start_offset_ += static_cast<int64_t>(size_);
  size_ = 0;
  reserved_ = 0;
}

}  // namespace shell
