#pragma once

// Writes a target's batches on a thread of its own, in the order handed over, while the
// caller reads and makes the next ones in other buffers. After a failed write the rest
// handed over is dropped: the failure is told to the caller, which discards the target.
// The thread takes no signal: the stop signals reach the main thread, which waits for
// the batches in hand (or ends the thread) before it goes on to anything else with the
// file.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <thread>

#include "common/fileio/file_status.h"

namespace shell {

class WriteBehind {
 public:
  // Writes `bytes` at their place in the file (`offset`): the outcome of the call.
  using Writer = std::function<fileio::FileStatus(std::span<const uint8_t> bytes, int64_t offset)>;

  WriteBehind() = default;
  ~WriteBehind() { Stop(); }
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Makes the thread, every signal blocked in it; false where none can be made (the
  // caller then writes on its own thread). `first`, when given, is the thread's first
  // work, before any batch.
  bool Start(Writer writer, std::function<void()> first = {});
  bool running() const { return thread_.joinable(); }
  // Hands over `bytes`, which stay untouched until Wait tells they are written.
  void Hand(std::span<const uint8_t> bytes, int64_t offset);
  // Waits until at most `left` batches are in hand (being written or waiting): the first
  // failed write's outcome, or done. *in_hand tells how many are left.
  fileio::FileStatus Wait(size_t left, size_t* in_hand);
  // Ends the thread once the write it is in is done; batches not yet begun are dropped.
  void Stop();

 private:
  struct Batch {
    std::span<const uint8_t> bytes;
    int64_t offset;
  };
  void Run();

  Writer writer_;
  std::function<void()> first_;
  std::mutex mutex_;
  std::condition_variable handed_;   // a batch came, or the thread is to end
  std::condition_variable written_;  // a batch left the hand
  std::deque<Batch> batches_;        // the one being written first
  bool stopping_ = false;
  fileio::FileStatus failure_;
  std::thread thread_;
};

}  // namespace shell
