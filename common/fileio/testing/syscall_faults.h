#pragma once

// Fault injection for the file layer's system calls, linked into the tests in place of
// the calls straight to the kernel: while a SyscallFaults is installed, every call is
// counted by kind and the planned ones fail with a chosen errno or transfer fewer bytes.
// Without one installed, a call goes straight to the kernel.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace fileio {

enum class Syscall {
  kOpen,
  kRead,
  kWrite,
  kLseek,
  kClose,
  kUnlink,
  kStat,       // stat, lstat, fstat, fstatvfs, readlink, pathconf and access
  kFcntl,      // moving a new descriptor above the standard handles
  kDirectory,  // opening a directory to list it
  kRename,     // a finished file taking its name
  kTruncate,   // a file rewritten in place cut to its length, or back with its times
  kLink,       // an unnamed temporary file given a name
  kCarry,      // owner, mode, ACL and attributes carried to a new file, or its mode set
  kPread,      // a read at an offset, the position kept
  kAllocate,   // the room for a file rewritten in place reserved
  kMap,        // part of a file mapped into memory to be looked at
};
inline constexpr int kSyscallKinds = 16;

class SyscallFaults {
 public:
  // What the next call of a kind is to do: fail with `error` when it is not 0, else
  // transfer at most `limit` bytes.
  struct Verdict {
    int error = 0;
    size_t limit = static_cast<size_t>(-1);
  };

  // The nth call of `call` from now on (1 is the next one) fails with `error`.
  void FailNth(Syscall call, int nth, int error);
  // The nth read (positioned or not) or write from now on transfers at most `bytes` bytes.
  void ShortenNth(Syscall call, int nth, size_t bytes);
  // Runs `action` just before the nth call of `call` from now on (to look at the
  // process's state at that moment, or to change a file under the caller).
  void BeforeNth(Syscall call, int nth, std::function<void()> action);

  // Every random number from now on is `value`, so that the names of temporary files
  // can be foretold.
  void FixRandom(uint32_t value) { random_ = value; }
  const std::optional<uint32_t>& random() const { return random_; }

  int Count(Syscall call) const { return counts_[static_cast<int>(call)]; }
  int TotalCount() const;
  // Calls made after the latest injected failure (-1 before any): 0 shows that the
  // failing call was the operation's last.
  int CallsSinceFailure() const { return calls_since_failure_; }

  // Counts a call of `call` and gives its verdict; the layer asks before every call.
  Verdict Next(Syscall call);

 private:
  struct Plan {
    Syscall call;
    int nth;
    Verdict verdict;
    std::function<void()> action;
  };
  std::array<int, kSyscallKinds> counts_{};
  std::vector<Plan> plans_;
  int calls_since_failure_ = -1;
  std::optional<uint32_t> random_;
};

// Installs a plan for its own lifetime (for a test) and puts the previous one back.
class ScopedSyscallFaults {
 public:
  explicit ScopedSyscallFaults(SyscallFaults& faults);
  ~ScopedSyscallFaults();
  ScopedSyscallFaults(const ScopedSyscallFaults&) = delete;
  ScopedSyscallFaults& operator=(const ScopedSyscallFaults&) = delete;

 private:
  SyscallFaults* previous_;
};

}  // namespace fileio
