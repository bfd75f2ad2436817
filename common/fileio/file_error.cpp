// The program-wide error state of the file layer: the number of the last failure, and
// the system's own error behind it.

#include "common/fileio/file_access.h"

namespace fileio {
namespace {

// The layer's program-wide error state, by design: the number and the errno behind it.
// Each thread has its own, so that a target written on a thread of its own leaves the
// state of the calls on the main thread as they left it.
thread_local int file_error = 0;
thread_local int system_error = 0;

}  // namespace

int FileError() { return file_error; }

int FileFailed() { return file_error != 0 ? -1 : 0; }

void FileSetError(int number, int system) {
  file_error = number;
  system_error = number == 0 ? 0 : system;
}

int FileSystemError() { return system_error; }

}  // namespace fileio
