#include "pc/terminal/stream_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>
#include <utility>

#include "pc/stop_signal.h"
#include "pc/terminal/key_decoder.h"

namespace pc::terminal {
namespace {

// Wait() wakes this often to let `idle` redraw after a resize signal.
constexpr int kIdleSliceMs = 100;

}  // namespace

StreamKeyboard::StreamKeyboard(int fd, Clock& clock, std::function<void()> idle)
    : fd_(fd), clock_(clock), idle_(std::move(idle)), nul_ends_(isatty(fd) == 0) {}

std::optional<Key> StreamKeyboard::Poll() {
  // Keys already read come at once; only the input itself is looked at sparingly.
  if (begin_ != end_ && !pending_) {
    if (auto key = TakeBuffered(false)) return key;
  }
  const int64_t now = clock_.Nanos();
  // While a sequence is pending, every poll looks at the input.
  bool nothing_ready = false;
  if (pending_ || now - last_look_ >= kLookIntervalNanos) {
    last_look_ = now;
    if (idle_) idle_();
    if (!at_end_) nothing_ready = !Read(0);
  }
  if (begin_ != end_) return TakeBuffered(SequenceEnded(nothing_ready));
  return std::nullopt;
}

bool StreamKeyboard::SequenceEnded(bool nothing_ready) {
  // A pipe carries a key's sequence in one write: what is not there now never follows.
  return at_end_ || EscapeDelayPassed() || (nul_ends_ && pending_ && nothing_ready);
}

std::optional<Key> StreamKeyboard::Wait() {
  bool nothing_ready = false;
  for (;;) {
    if (PendingStopSignal() != 0) return std::nullopt;  // the program is asked to stop
    if (begin_ != end_) {
      if (auto key = TakeBuffered(SequenceEnded(nothing_ready))) return key;
    }
    if (begin_ == end_ && at_end_) return std::nullopt;
    int timeout_ms = kIdleSliceMs;
    if (pending_) {
      const int64_t left = arrival_ + kEscapeDelayNanos - clock_.Nanos();
      timeout_ms = left <= 0 ? 1 : static_cast<int>(left / 1'000'000) + 1;
    }
    if (idle_) idle_();
    // From a pipe a pending sequence is first looked at without a wait.
    nothing_ready = !Read(pending_ && nul_ends_ ? 0 : timeout_ms);
  }
}

bool StreamKeyboard::Read(int timeout_ms) {
  pollfd waiting{fd_, POLLIN, 0};
  if (poll(&waiting, 1, timeout_ms) <= 0) return false;  // nothing yet, or a signal came
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) return true;  // keys enough waiting; more when they are taken
  const ssize_t n = read(fd_, buffer_.data() + end_, buffer_.size() - end_);
  if (n > 0) {
    const size_t first_new = end_;
    end_ += static_cast<size_t>(n);
    // From a pipe a NUL byte is no key but the end of the keys (/dev/zero ends at once).
    const std::span<const uint8_t> fresh(buffer_.data() + first_new, end_ - first_new);
    if (const size_t nul = std::ranges::find(fresh, 0) - fresh.begin();
        nul_ends_ && nul < fresh.size()) {
      end_ = first_new + nul;
      at_end_ = true;
    }
    arrival_ = clock_.Nanos();
    pending_ = false;
    return true;
  }
  if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    at_end_ = true;
    return true;
  }
  return false;
}

std::optional<Key> StreamKeyboard::TakeBuffered(bool final) {
  pending_ = false;
  while (begin_ != end_) {
    // CR LF, as a script written on another system ends its lines, is one Enter.
    const bool lf_after_cr = after_cr_ && buffer_[begin_] == '\n';
    after_cr_ = buffer_[begin_] == '\r';
    if (lf_after_cr) {
      ++begin_;
      continue;
    }
    const DecodedKey decoded =
        DecodeKey(std::span<const uint8_t>(buffer_.data() + begin_, end_ - begin_), final);
    if (decoded.kind == DecodedKey::Kind::kNeedMore) {
      pending_ = true;
      return std::nullopt;
    }
    begin_ += decoded.length;
    if (decoded.kind == DecodedKey::Kind::kKey) return decoded.key;
  }
  return std::nullopt;
}

}  // namespace pc::terminal
