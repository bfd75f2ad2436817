#pragma once

// Binary file access with DOS error numbers. Every operation clears the error state on
// entry, records the first failure as a number, and gives a neutral result (handle -1,
// length -1, buffer unchanged). Nothing here ends the program, prints or asks.

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/fileio/name_lookup.h"

namespace fileio {

// A file handle as DOS numbered them: 0 to 4 are the standard handles, so the files
// opened here always get 5 or above.
using FileHandle = int16_t;
inline constexpr FileHandle kNoFile = -1;

// How a file is opened: read and write (the DOS access mode 2 the converters were
// written for), or read only, for a source that is never written.
enum class Access { kReadWrite, kRead };

// A name is 1 to PATH_MAX bytes without a byte 0 (else 64), looked up as LookUpName says;
// an ambiguous name fails with 80 before anything is changed.

// Opens an existing file; a directory, or a read-only file for kReadWrite, gives 75.
FileHandle FileOpen(std::string_view name, Access access = Access::kReadWrite);
// Creates the file with length 0 (truncating an existing one) and closes it again; an
// existing read-only file is left as it is (87).
void FileCreate(std::string_view name);
// Reads up to buffer.size() bytes; a short read keeps the rest of the buffer and gives 62.
void FileRead(FileHandle handle, std::span<uint8_t> buffer);
// The same from `offset` on, in as few calls as the system allows: the position is kept,
// and handle 0 gives 52, as FileSeek does.
void FileReadAt(FileHandle handle, int32_t offset, std::span<uint8_t> buffer);
void FileWrite(FileHandle handle, std::span<const uint8_t> buffer);
// The file's length; the position is kept. -1 on failure.
int32_t FileLength(FileHandle handle);
// The largest length and offset the layer's 32-bit numbers carry.
inline constexpr int64_t kLargestFile = std::numeric_limits<int32_t>::max();

// What an open file is now, from the handle itself: its device and inode, its length in
// 64 bits and its modification and change times. A file that differs in any of them has
// been written since it was looked at.
struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modified_seconds = 0;
  int64_t modified_nanos = 0;
  int64_t changed_seconds = 0;
  int64_t changed_nanos = 0;
  bool operator==(const FileStamp&) const = default;
};
// Empty, with the error number, when the system cannot tell.
std::optional<FileStamp> StampOfHandle(FileHandle handle);

// Handles 0 to 4 are refused (52).
void FileClose(FileHandle handle);
// The next read or write starts at `offset` from the start of the file; handle 0 gives 52.
void FileSeek(FileHandle handle, int32_t offset);
// Removes a file; a directory or a read-only file is kept (75), as DOS kept them.
void FileDelete(std::string_view name);

int FileError();
int FileFailed();  // -1 when FileError() is not 0, else 0
// The number, and the system's own error (errno) behind it where there is one.
void FileSetError(int number, int system_error = 0);
// The errno behind the last failure; 0 when there is none.
int FileSystemError();

// Error numbers the callers name.
inline constexpr int kFileNotFound = 53;
inline constexpr int kPathNotFound = 76;
inline constexpr int kAccessDenied = 75;
inline constexpr int kBadHandle = 52;
inline constexpr int kBadName = 64;
inline constexpr int kShortRead = 62;
inline constexpr int kDiskFull = 61;
inline constexpr int kEmptyBuffer = 83;
inline constexpr int kCreateReadOnly = 87;
inline constexpr int kDirectoryFull = 67;
inline constexpr int kTooManyFiles = 78;
inline constexpr int kDeviceError = 57;
inline constexpr int kWriteProtected = 70;
inline constexpr int kDriveNotReady = 71;
inline constexpr int kLockViolation = 85;
inline constexpr int kSharingViolation = 86;
inline constexpr int kAmbiguousName = 80;  // several entries match only without regard to case
inline constexpr int kOtherError = 127;

// What a name is, after following links: only regular files count as files. An ambiguous
// name is none.
enum class NameKind { kNone, kFile, kDirectory, kOther };
NameKind KindOfName(std::string_view name);
// The same for a name already looked up, without looking it up again.
NameKind KindOfFound(const NameLookup& lookup);

// True when both names reach the same existing file (device and inode), in any spelling;
// false when either is ambiguous.
bool SameFile(std::string_view a, std::string_view b);

// Short text for an error number, for messages ("File not found").
std::string_view ErrorText(int number);

}  // namespace fileio
