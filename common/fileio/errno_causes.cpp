#include "common/fileio/errno_causes.h"

#include <cerrno>

#include "common/fileio/error_numbers.h"

namespace fileio {
namespace {

struct ErrnoRow {
  int error;
  ErrnoCause cause;
};

constexpr ErrnoRow kErrnoRows[] = {
    // Ordinary failures, answered with a DOS code.
    {ENOENT, {false, kCodeFileNotFound}},
    {ENOTDIR, {false, kCodePathNotFound}},
    {ENAMETOOLONG, {false, kCodePathNotFound}},
    {ELOOP, {false, kCodePathNotFound}},
    {EACCES, {false, kCodeAccessDenied}},
    {EPERM, {false, kCodeAccessDenied}},
    {EISDIR, {false, kCodeAccessDenied}},
    {EMFILE, {false, kCodeTooManyOpenFiles}},
    {ENFILE, {false, kCodeTooManyOpenFiles}},
    {EBADF, {false, kCodeInvalidHandle}},
    {ENOMEM, {false, kCodeInsufficientMemory}},
    {EINVAL, {false, kCodeInvalidFunction}},
    {ESPIPE, {false, kCodeInvalidFunction}},
    {EOVERFLOW, {false, kCodeInvalidData}},
    {EXDEV, {false, kCodeNotSameDevice}},
    // The file is in use by a running program or a mount: DOS called that sharing.
    {ETXTBSY, {false, kCodeSharingViolation}},
    {EBUSY, {false, kCodeSharingViolation}},
    // A locked region of the file.
    {EAGAIN, {false, kCodeLockViolation}},
    // The data did not fit: no room, quota, or the largest file size.
    {ENOSPC, {false, kCodeShortWrite}},
    {EDQUOT, {false, kCodeShortWrite}},
    {EFBIG, {false, kCodeShortWrite}},
    // Device failures, answered like the critical-error handler's device codes.
    {EIO, {true, kCriticalGeneralFailure}},
    {EREMOTEIO, {true, kCriticalGeneralFailure}},
    {ESTALE, {true, kCriticalGeneralFailure}},
    {EUCLEAN, {true, kCriticalDataError}},
    {EBADMSG, {true, kCriticalDataError}},  // also a file system's checksum failure
    {EROFS, {true, kCriticalWriteProtected}},
    {ENOMEDIUM, {true, kCriticalDriveNotReady}},
    {ENXIO, {true, kCriticalDriveNotReady}},
    {EMEDIUMTYPE, {true, kCriticalUnknownMedia}},
    {ENODEV, {true, kCriticalUnknownUnit}},
};

}  // namespace

ErrnoCause CauseOfErrno(int error) {
  for (const ErrnoRow& row : kErrnoRows) {
    if (row.error == error) return row.cause;
  }
  return {false, kCodeOther};
}

int NumberOfErrno(int error) {
  const ErrnoCause cause = CauseOfErrno(error);
  return cause.critical ? NumberOfCriticalCode(cause.code) : NumberOfCode(cause.code);
}

}  // namespace fileio
