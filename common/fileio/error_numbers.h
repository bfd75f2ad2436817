#pragma once

// The two steps from a cause to an error number: a cause is a code in the numbering of
// DOS error codes (the layer's own reasons on 19 to 32) or a device's critical-error
// code, and each numbering has its table of error numbers.

namespace fileio {

// DOS error codes, and the layer's own reasons put on the free codes.
enum DosCode : int {
  kCodeNone = 0,
  kCodeInvalidFunction = 1,
  kCodeFileNotFound = 2,
  kCodePathNotFound = 3,
  kCodeTooManyOpenFiles = 4,
  kCodeAccessDenied = 5,
  kCodeInvalidHandle = 6,
  kCodeInsufficientMemory = 8,
  kCodeInvalidData = 13,
  kCodeNotSameDevice = 17,
  kCodeBadName = 19,
  kCodeShortWrite = 21,
  kCodeDirectoryFull = 22,
  kCodeShortRead = 23,
  kCodeAmbiguousName = 24,
  kCodeEmptyBuffer = 27,
  kCodeLockViolation = 30,
  kCodeSharingViolation = 31,
  kCodeCreateReadOnly = 32,
  kCodeOther = 33,
};

// Device error codes as a critical-error handler receives them.
enum CriticalCode : int {
  kCriticalWriteProtected = 0,
  kCriticalUnknownUnit = 1,
  kCriticalDriveNotReady = 2,
  kCriticalDataError = 4,
  kCriticalUnknownMedia = 7,
  kCriticalGeneralFailure = 12,
};

int NumberOfCode(int code);
int NumberOfCriticalCode(int critical_code);

}  // namespace fileio
