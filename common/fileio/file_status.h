#pragma once

// What the file layer's calls for replacing targets and standard streams end with: they
// return their failure at the call that failed, where the original DOS-style calls
// (file_access.h) leave it in FileError().

#include "common/fileio/errno_causes.h"

namespace fileio {

struct FileStatus {
  int number = 0;        // the DOS error number the messages show; 0 when all went well
  int system_error = 0;  // the system's own error behind it (errno); 0 when none
  bool ok() const { return number == 0; }
  bool operator==(const FileStatus&) const = default;
};

inline constexpr FileStatus kFileDone{};

// A failed system call: its errno and the DOS number it stands for.
inline FileStatus StatusOfErrno(int error) { return {NumberOfErrno(error), error}; }

// A value with the status of the call that gave it; the value is neutral (kNoFile) on
// failure.
template <typename T>
struct FileResult {
  T value{};
  FileStatus status{};
  bool ok() const { return status.ok(); }
};

}  // namespace fileio
