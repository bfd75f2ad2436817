#include "common/shell/write_behind.h"

#include <pthread.h>
#include <signal.h>

#include <system_error>
#include <utility>

namespace shell {

bool WriteBehind::Start(Writer writer, std::function<void()> first) {
  if (running()) return true;
  writer_ = std::move(writer);
  first_ = std::move(first);
  stopping_ = false;
  failure_ = fileio::kFileDone;
  batches_.clear();
  // The thread starts with the signal mask of the one that makes it.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  try {
    thread_ = std::thread(&WriteBehind::Run, this);
  } catch (const std::system_error&) {
    // No thread to be had: the writes stay on the caller's.
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return running();
}

void WriteBehind::Hand(std::span<const uint8_t> bytes, int64_t offset) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    batches_.push_back({bytes, offset});
  }
  handed_.notify_one();
}

fileio::FileStatus WriteBehind::Wait(size_t left, size_t* in_hand) {
  std::unique_lock<std::mutex> lock(mutex_);
  written_.wait(lock, [this, left] { return batches_.size() <= left; });
  *in_hand = batches_.size();
  return failure_;
}

void WriteBehind::Stop() {
  if (!running()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  handed_.notify_one();
  thread_.join();
  batches_.clear();
}

void WriteBehind::Run() {
  // As ps and top show it.
  pthread_setname_np(pthread_self(), "target writer");
  if (first_) first_();
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    handed_.wait(lock, [this] { return !batches_.empty() || stopping_; });
    if (stopping_) return;
    const Batch batch = batches_.front();
    // After a failure nothing more is written: the target is not kept.
    if (failure_.ok()) {
      lock.unlock();
      const fileio::FileStatus outcome = writer_(batch.bytes, batch.offset);
      lock.lock();
      if (failure_.ok()) failure_ = outcome;
    }
    batches_.pop_front();
    written_.notify_one();
  }
}

}  // namespace shell
