/*
 * Test-side bodies of the file layer's calls. Each wrapper but Unmap and Random first asks
 * Injected, which puts the question to the plan in active_faults: a planned error ends the wrapper
 * with -1 or null before the kernel is reached, otherwise the real call runs. A test plans its
 * faults on a SyscallFaults object and installs it through ScopedSyscallFaults. The plans and
 * counters live in that object, so they outlast the scope that installed it.
 */
#include "common/fileio/testing/syscall_faults.h"

#include <sys/mman.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <utility>

#include "common/fileio/system/loaded_carry.h"
#include "common/fileio/system_calls.h"

namespace fileio {
namespace {

// The installed plan of the test that runs, or null.
SyscallFaults* active_faults = nullptr;

// True when the planned verdict of this call is a failure (errno is then set); a
// planned shorter transfer lowers `*limit`.
bool Injected(Syscall call, size_t* limit = nullptr) {
  if (active_faults == nullptr) return false;
  const SyscallFaults::Verdict verdict = active_faults->Next(call);
  // An error wins over a shorter transfer: the limit is left alone because the call will not be
  // made.
  if (verdict.error != 0) {
    errno = verdict.error;
    return true;
  }
  // A plan can only shorten a transfer: with a limit of 10, a read of 4096 asks the kernel for 10
  // bytes and a read of 5 still asks for 5. The default limit is the largest size_t, which changes
  // nothing.
  if (limit != nullptr) *limit = std::min(*limit, verdict.limit);
  return false;
}

}  // namespace

// Only the address is kept, so `faults` must outlive this object. Nested scopes must end in
// reverse order, or a destructor would put back the wrong plan.
ScopedSyscallFaults::ScopedSyscallFaults(SyscallFaults& faults) : previous_(active_faults) {
  active_faults = &faults;
}

ScopedSyscallFaults::~ScopedSyscallFaults() { active_faults = previous_; }

void SyscallFaults::FailNth(Syscall call, int nth, int error) {
  // The relative nth becomes an absolute call number: after 3 opens, nth 2 is stored as 5. An nth
  // of 0 or less never matches, as that number has already passed.
  plans_.push_back({call, Count(call) + nth, {.error = error}, {}});
}

void SyscallFaults::ShortenNth(Syscall call, int nth, size_t bytes) {
  // Takes effect for Read, Pread and Write only, the wrappers that hand their size to Injected.
  plans_.push_back({call, Count(call) + nth, {.limit = bytes}, {}});
}

void SyscallFaults::BeforeNth(Syscall call, int nth, std::function<void()> action) {
  // The verdict stays at its defaults, so the call itself goes ahead unless another plan for the
  // same number fails or shortens it.
  plans_.push_back({call, Count(call) + nth, {}, std::move(action)});
}

int SyscallFaults::TotalCount() const { return std::accumulate(counts_.begin(), counts_.end(), 0); }

SyscallFaults::Verdict SyscallFaults::Next(Syscall call) {
  // A target may be written on a thread of its own while the main thread reads: the calls
  // are counted one at a time (an action may make calls of its own).
  static std::recursive_mutex counting;
  const std::lock_guard<std::recursive_mutex> lock(counting);
  // The number is taken before any action runs, so calls an action makes get later numbers and
  // cannot match this plan again.
  const int number = ++counts_[static_cast<int>(call)];
  if (calls_since_failure_ >= 0) ++calls_since_failure_;
  Verdict verdict;
  // Plans stay in the list after use, but numbers only grow, so each matches once. An action must
  // not add plans, because push_back could move the vector under this loop.
  for (const Plan& plan : plans_) {
    if (plan.call != call || plan.nth != number) continue;
    if (plan.action) plan.action();
    if (plan.verdict.error != 0) verdict.error = plan.verdict.error;
    // Plans for the same call combine: the smallest limit holds, while for errors the last one
    // planned does.
    verdict.limit = std::min(verdict.limit, plan.verdict.limit);
  }
  // Set after the increment above, so the failing call counts as 0 and the next call of whatever
  // kind makes it 1.
  if (verdict.error != 0) calls_since_failure_ = 0;
  return verdict;
}

}  // namespace fileio

namespace fileio::sys {

int Open(const char* path, int flags, mode_t mode) {
  return Injected(Syscall::kOpen) ? -1 : ::open(path, flags, mode);
}
ssize_t Read(int fd, void* data, size_t size) {
  // The condition is evaluated first, so `size` is already lowered when ::read gets it.
  return Injected(Syscall::kRead, &size) ? -1 : ::read(fd, data, size);
}
ssize_t Pread(int fd, void* data, size_t size, off_t offset) {
  return Injected(Syscall::kPread, &size) ? -1 : ::pread(fd, data, size, offset);
}
ssize_t Write(int fd, const void* data, size_t size) {
  return Injected(Syscall::kWrite, &size) ? -1 : ::write(fd, data, size);
}
void* Map(int fd, size_t size, off_t offset) {
  if (Injected(Syscall::kMap)) return nullptr;
  void* const start = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, offset);
  // mmap reports failure as MAP_FAILED, which is not null, so it is translated to the null that
  // callers test for.
  return start == MAP_FAILED ? nullptr : start;
}
// Passes no Injected check, so it is not counted and no plan can make it fail.
int Unmap(void* start, size_t size) { return ::munmap(start, size); }
off_t Lseek(int fd, off_t offset, int whence) {
  return Injected(Syscall::kLseek) ? -1 : ::lseek(fd, offset, whence);
}
// An injected failure skips ::close, so the descriptor is still open afterwards.
int Close(int fd) { return Injected(Syscall::kClose) ? -1 : ::close(fd); }
int Unlink(const char* path) { return Injected(Syscall::kUnlink) ? -1 : ::unlink(path); }
int Rename(const char* from, const char* to) {
  return Injected(Syscall::kRename) ? -1 : ::rename(from, to);
}
int Stat(const char* path, struct stat* info) {
  return Injected(Syscall::kStat) ? -1 : ::stat(path, info);
}
int Lstat(const char* path, struct stat* info) {
  return Injected(Syscall::kStat) ? -1 : ::lstat(path, info);
}
int Fstat(int fd, struct stat* info) { return Injected(Syscall::kStat) ? -1 : ::fstat(fd, info); }
int DupAbove(int fd, int lowest) {
  // Gives the lowest free descriptor not below `lowest`, closed on exec; `fd` itself stays open.
  return Injected(Syscall::kFcntl) ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, lowest);
}
DIR* OpenDirectory(const char* path) {
  return Injected(Syscall::kDirectory) ? nullptr : ::opendir(path);
}
int Ftruncate(int fd, off_t length) {
  return Injected(Syscall::kTruncate) ? -1 : ::ftruncate(fd, length);
}
int Futimens(int fd, const struct timespec times[2]) {
  return Injected(Syscall::kTruncate) ? -1 : ::futimens(fd, times);
}
int Fallocate(int fd, int mode, off_t offset, off_t length) {
  return Injected(Syscall::kAllocate) ? -1 : ::fallocate(fd, mode, offset, length);
}
int Fstatvfs(int fd, struct statvfs* info) {
  return Injected(Syscall::kStat) ? -1 : ::fstatvfs(fd, info);
}
int LinkAt(int from_folder, const char* from, int to_folder, const char* to, int flags) {
  return Injected(Syscall::kLink) ? -1 : ::linkat(from_folder, from, to_folder, to, flags);
}
int Fchown(int fd, uid_t owner, gid_t group) {
  return Injected(Syscall::kCarry) ? -1 : ::fchown(fd, owner, group);
}
int Fchmod(int fd, mode_t mode) { return Injected(Syscall::kCarry) ? -1 : ::fchmod(fd, mode); }
// Counted as kStat along with the lookups, whereas SetAttribute counts as kCarry; an nth planned
// for either kind must allow for that.
ssize_t GetAttribute(const char* path, const char* name, void* value, size_t size) {
  return Injected(Syscall::kStat) ? -1 : ::getxattr(path, name, value, size);
}
int SetAttribute(int fd, const char* name, const void* value, size_t size) {
  return Injected(Syscall::kCarry) ? -1 : ::fsetxattr(fd, name, value, size, 0);
}
int CopyPermissions(const char* from_path, int from, const char* to_path, int to) {
  return Injected(Syscall::kCarry) ? -1 : LoadedPermCopy(from_path, from, to_path, to);
}
int CopyAttributes(const char* from_path, int from, const char* to_path, int to) {
  return Injected(Syscall::kCarry) ? -1 : LoadedAttrCopy(from_path, from, to_path, to);
}
ssize_t ReadLink(const char* path, char* buffer, size_t size) {
  return Injected(Syscall::kStat) ? -1 : ::readlink(path, buffer, size);
}
long NameMax(const char* folder) {
  return Injected(Syscall::kStat) ? -1 : ::pathconf(folder, _PC_NAME_MAX);
}
int Access(const char* path, int mode) {
  return Injected(Syscall::kStat) ? -1 : ::access(path, mode);
}
uint32_t Random() {
  // A fixed value comes back on every call, so a caller that retries with a new number gets the
  // same one. Random numbers are not counted as calls.
  if (active_faults != nullptr && active_faults->random()) return *active_faults->random();
  uint32_t value = 0;
  // Asks again after an interrupted or short result, so that all four bytes are random.
  while (::getrandom(&value, sizeof value, 0) != sizeof value) {
  }
  return value;
}

}  // namespace fileio::sys
