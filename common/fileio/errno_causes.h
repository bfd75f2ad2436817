#pragma once

// What a failed system call's errno means in DOS terms: an ordinary error with its DOS
// code, or a device failure that takes the critical-error path with its device code.

namespace fileio {

struct ErrnoCause {
  bool critical;  // a device failure: the operation ends at once
  int code;       // a DosCode, or a CriticalCode when critical
};

// ENOENT gives "file not found"; whether a directory of the path is missing is for the
// caller to tell, since it needs the name.
ErrnoCause CauseOfErrno(int error);

// The error number of an errno, through the cause and its table.
int NumberOfErrno(int error);

}  // namespace fileio
