#include "common/fileio/mapped_window.h"

#include <signal.h>
#include <sys/mman.h>

#include <atomic>
#include <csignal>

#include "common/fileio/system_calls.h"

namespace fileio {
namespace {

// The window mapped now, for the fault handler; null while none is.
std::atomic<uint8_t*> mapped_start{nullptr};
std::atomic<size_t> mapped_size{0};
volatile std::sig_atomic_t look_lost = 0;
// Set while a window has the handler in place.
std::atomic<bool> handler_taken{false};
struct sigaction earlier_action = {};

// A look at a page of the window past the file's end: that page becomes one of zeros
// and the look is made again. Any other fault is the earlier handler's, or ends the
// program as it would have.
void OnBusError(int /*signal*/, siginfo_t* info, void* /*context*/) {
  auto* const at = static_cast<uint8_t*>(info->si_addr);
  uint8_t* const start = mapped_start.load();
  if (start != nullptr && at >= start && at < start + mapped_size.load()) {
    const uintptr_t page = reinterpret_cast<uintptr_t>(at) / kPageSize * kPageSize;
    if (mmap(reinterpret_cast<void*>(page), kPageSize, PROT_READ,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      look_lost = 1;
      return;
    }
  }
  sigaction(SIGBUS, &earlier_action, nullptr);
}

}  // namespace

bool MappedWindow::Map(FileHandle handle, int64_t offset, size_t count) {
  if (!installed_) {
    if (handler_taken.exchange(true)) return false;
    struct sigaction action = {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    look_lost = 0;
    lost_ = false;
    if (sigaction(SIGBUS, &action, &earlier_action) != 0) {
      handler_taken.store(false);
      return false;
    }
    installed_ = true;
  } else if (start_ != nullptr) {
    mapped_start.store(nullptr);
    sys::Unmap(start_, size_);
    start_ = nullptr;
  }
  void* const start = count == 0 ? nullptr : sys::Map(handle, count, static_cast<off_t>(offset));
  if (start == nullptr) {
    Unmap();
    return false;
  }
  start_ = static_cast<uint8_t*>(start);
  size_ = count;
  mapped_size.store(size_);
  mapped_start.store(start_);
  return true;
}

void MappedWindow::Unmap() {
  if (!installed_) return;
  if (look_lost != 0) lost_ = true;
  mapped_start.store(nullptr);
  if (start_ != nullptr) sys::Unmap(start_, size_);
  start_ = nullptr;
  size_ = 0;
  sigaction(SIGBUS, &earlier_action, nullptr);
  installed_ = false;
  handler_taken.store(false);
}

bool MappedWindow::lost() const { return lost_ || (installed_ && look_lost != 0); }

}  // namespace fileio
