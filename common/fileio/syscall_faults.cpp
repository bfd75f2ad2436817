/*
 * Gives each system call a verdict, an error or a transfer limit, from plans made beforehand: Next
 * numbers the calls of each kind and looks for plans with that number.
 */
#include "common/fileio/syscall_faults.h"

#include <algorithm>
#include <numeric>

namespace fileio {

void SyscallFaults::FailNth(Syscall call, int nth, int error) {
  // Counted from now on: after two opens, nth 1 plans open number 3.
  plans_.push_back({call, Count(call) + nth, {.error = error}});
}

void SyscallFaults::ShortenNth(Syscall call, int nth, size_t bytes) {
  plans_.push_back({call, Count(call) + nth, {.limit = bytes}});
}

int SyscallFaults::TotalCount() const { return std::accumulate(counts_.begin(), counts_.end(), 0); }

SyscallFaults::Verdict SyscallFaults::Next(Syscall call) {
  const int number = ++counts_[static_cast<int>(call)];
  if (calls_since_failure_ >= 0) ++calls_since_failure_;
  Verdict verdict;
  for (const Plan& plan : plans_) {
    if (plan.call != call || plan.nth != number) continue;
    if (plan.verdict.error != 0) verdict.error = plan.verdict.error;
    verdict.limit = std::min(verdict.limit, plan.verdict.limit);
  }
  // The failing call itself counts as 0; the next one is 1.
  if (verdict.error != 0) calls_since_failure_ = 0;
  return verdict;
}

}  // namespace fileio
