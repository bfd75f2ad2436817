// Every errno mapping and the critical-error path, through the fault-injection seam.

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>

#include "common/fileio/error_numbers.h"
#include "common/fileio/file_access.h"
#include "common/fileio/testing/syscall_faults.h"
#include "common/fileio/testing/test_directory.h"

namespace fileio {
namespace {

using ErrorMappingTest = TestDirectory;

struct ErrnoCase {
  int error;
  int number;
};

// An errno passes through two tables, first to a DOS or device code and then to a number. ENOMEM,
// EINVAL and EOVERFLOW have codes of their own in the first table, yet end in the same kOtherError
// as E2BIG, which has no row there and falls through to kCodeOther.
constexpr ErrnoCase kOpenCases[] = {
    {ENOENT, kFileNotFound},  // the directory is there, so the file is missing
    {ENOTDIR, kPathNotFound},
    {ENAMETOOLONG, kPathNotFound},
    {ELOOP, kPathNotFound},
    {EACCES, kAccessDenied},
    {EPERM, kAccessDenied},
    {EISDIR, kAccessDenied},
    {EMFILE, kTooManyFiles},
    {ENFILE, kTooManyFiles},
    {EBADF, kBadHandle},
    {ETXTBSY, kSharingViolation},
    {EBUSY, kSharingViolation},
    {EAGAIN, kLockViolation},
    {ENOSPC, kDiskFull},
    {EDQUOT, kDiskFull},
    {EFBIG, kDiskFull},
    {EXDEV, 74},
    {ENOMEM, kOtherError},
    {EINVAL, kOtherError},
    {EOVERFLOW, kOtherError},
    {E2BIG, kOtherError},  // nothing this layer expects
    // Device failures: the critical-error table.
    {EIO, kDeviceError},
    {EREMOTEIO, kDeviceError},
    {ESTALE, kDeviceError},
    {EUCLEAN, kDeviceError},
    {EBADMSG, kDeviceError},
    {EROFS, kWriteProtected},
    {ENOMEDIUM, kDriveNotReady},
    {ENXIO, kDriveNotReady},
    {EMEDIUMTYPE, 72},
    {ENODEV, 68},
};

// The file really exists, so whatever goes wrong comes from the planted errno alone. Each row gets
// fresh faults, which starts the counts at zero, and the single counted open shows that none of
// these errors is tried again.
TEST_F(ErrorMappingTest, EachErrnoOfOpenGivesItsNumber) {
  WriteFile("SONG.VOC", "data");
  for (const ErrnoCase& c : kOpenCases) {
    SyscallFaults faults;
    ScopedSyscallFaults installed(faults);
    faults.FailNth(Syscall::kOpen, 1, c.error);
    EXPECT_EQ(FileOpen("SONG.VOC"), kNoFile) << "errno " << c.error;
    EXPECT_EQ(FileError(), c.number) << "errno " << c.error;
    EXPECT_EQ(faults.Count(Syscall::kOpen), 1);
  }
}

// Makes four runs per errno and plants the failure at a different step in each. CallsSinceFailure
// at 0 means that no further system call followed the failing one, so there was no retry, clean-up
// or look at the directory.
TEST_F(ErrorMappingTest, DeviceFailuresEndTheOperationAtOnce) {
  WriteFile("SONG.VOC", std::string(100, 'x'));
  constexpr int kDeviceErrors[] = {EIO, EROFS, ENOMEDIUM, ENXIO, EMEDIUMTYPE, ENODEV};
  for (const int error : kDeviceErrors) {
    SyscallFaults faults;
    ScopedSyscallFaults installed(faults);
    faults.FailNth(Syscall::kOpen, 1, error);
    FileCreate("SONG.VOC");
    EXPECT_NE(FileError(), 0);
    EXPECT_EQ(faults.CallsSinceFailure(), 0) << "errno " << error << " in FileCreate";
    faults.FailNth(Syscall::kUnlink, 1, error);
    FileDelete("SONG.VOC");
    EXPECT_EQ(faults.CallsSinceFailure(), 0) << "errno " << error << " in FileDelete";
    // The look at the name before opening or creating (after resolving it).
    faults.FailNth(Syscall::kStat, 2, error);
    EXPECT_EQ(FileOpen("SONG.VOC"), kNoFile);
    EXPECT_EQ(faults.CallsSinceFailure(), 0) << "errno " << error << " in FileOpen";
    // The same plan again: N counts from the moment of planning, since the round has already
    // passed its second stat call.
    faults.FailNth(Syscall::kStat, 2, error);
    FileCreate("SONG.VOC");
    EXPECT_EQ(faults.CallsSinceFailure(), 0) << "errno " << error << " in FileCreate";
    // The count covers the whole round: only the first FileCreate got as far as open, and the two
    // stat failures stopped their operations before it.
    EXPECT_EQ(faults.Count(Syscall::kOpen), 1);
  }
  // No failed create may have truncated the file, and no failed delete may have removed it.
  EXPECT_EQ(ReadFile("SONG.VOC"), std::string(100, 'x'));
}

// The first read delivers 10 of the 64 bytes and the second fails, so bytes 0 to 9 come from the
// file and byte 10 still holds the 128 of the fill. The length query then succeeds with error 0,
// as a device failure must not stick to the handle.
TEST_F(ErrorMappingTest, DeviceFailureDuringReadStopsItAndTheNextCallStartsClean) {
  WriteFile("SONG.VOC", std::string(100, 'x'));
  const FileHandle handle = FileOpen("SONG.VOC");
  ASSERT_GE(handle, 5);
  SyscallFaults faults;
  ScopedSyscallFaults installed(faults);
  faults.ShortenNth(Syscall::kRead, 1, 10);
  faults.FailNth(Syscall::kRead, 2, EIO);
  std::array<uint8_t, 64> buffer;
  buffer.fill(128);
  FileRead(handle, buffer);
  EXPECT_EQ(FileError(), kDeviceError);
  EXPECT_EQ(faults.Count(Syscall::kRead), 2);
  EXPECT_EQ(faults.CallsSinceFailure(), 0);
  EXPECT_EQ(buffer[9], 'x');
  EXPECT_EQ(buffer[10], 128);

  EXPECT_EQ(FileLength(handle), 100);
  EXPECT_EQ(FileError(), 0);
  FileClose(handle);
  EXPECT_EQ(FileError(), 0);
}

// A read at an offset: interrupted and partial transfers go on from where they stopped,
// a failure stops it, the end of the file gives a short read, and the position stays.
TEST_F(ErrorMappingTest, ReadAtAnOffsetKeepsThePositionAndGoesOnAfterPartialTransfers) {
  // The letters repeat every 26 bytes, more than the 16 read at once, so a piece put in the wrong
  // place shows up.
  std::string text;
  for (int i = 0; i < 100; ++i) text += static_cast<char>('A' + i % 26);
  WriteFile("SONG.VOC", text);
  const FileHandle handle = FileOpen("SONG.VOC");
  ASSERT_GE(handle, 5);
  FileSeek(handle, 7);
  const struct {
    const char* what;
    int32_t offset;
    void (*plan)(SyscallFaults&);
    int error;
    int calls;
    size_t filled;  // bytes of the buffer the file's bytes reach
  } cases[] = {
      {"whole", 30, [](SyscallFaults&) {}, 0, 1, 16},
      {"interrupted, then partial", 30,
       [](SyscallFaults& f) {
         // Three calls: the interrupted one moves nothing, the next 5 bytes, the last the
         // remaining 11 at offset 35.
         f.FailNth(Syscall::kPread, 1, EINTR);
         f.ShortenNth(Syscall::kPread, 2, 5);
       },
       0, 3, 16},
      {"partial, then failing", 30,
       [](SyscallFaults& f) {
         f.ShortenNth(Syscall::kPread, 1, 5);
         f.FailNth(Syscall::kPread, 2, EIO);
       },
       kDeviceError, 2, 5},
      {"past the end", 90, [](SyscallFaults&) {}, kShortRead, 2, 10},
  };
  // In the last case the file has only 10 bytes from offset 90, so a second call meets the end and
  // gives kShortRead.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SyscallFaults faults;
    ScopedSyscallFaults installed(faults);
    c.plan(faults);
    std::array<uint8_t, 16> buffer;
    buffer.fill(0);
    FileReadAt(handle, c.offset, buffer);
    EXPECT_EQ(FileError(), c.error);
    EXPECT_EQ(faults.Count(Syscall::kPread), c.calls);
    EXPECT_EQ(faults.Count(Syscall::kRead) + faults.Count(Syscall::kLseek), 0);
    for (size_t i = 0; i < buffer.size(); ++i) {
      const int expected = i < c.filled ? text[static_cast<size_t>(c.offset) + i] : 0;
      EXPECT_EQ(buffer[i], expected) << "byte " << i;
    }
  }
  // The descriptor's own position was never moved.
  std::array<uint8_t, 3> next{};
  FileRead(handle, next);
  EXPECT_EQ(FileError(), 0);
  EXPECT_EQ(std::string(next.begin(), next.end()), text.substr(7, 3));
  std::array<uint8_t, 1> one{};
  FileReadAt(0, 0, one);
  EXPECT_EQ(FileError(), kBadHandle);
  FileClose(handle);
}

// Fails each move in turn; the lseek count equal to the move's number shows that FileLength stops
// at the failing one.
TEST_F(ErrorMappingTest, FileLengthFailsAtAnyOfItsThreeMoves) {
  WriteFile("SONG.VOC", std::string(1000, 'x'));
  const FileHandle handle = FileOpen("SONG.VOC");
  ASSERT_GE(handle, 5);
  FileSeek(handle, 32);
  for (int move = 1; move <= 3; ++move) {
    SyscallFaults faults;
    ScopedSyscallFaults installed(faults);
    faults.FailNth(Syscall::kLseek, move, EIO);
    EXPECT_EQ(FileLength(handle), -1) << "move " << move;
    EXPECT_EQ(FileError(), kDeviceError);
    EXPECT_EQ(faults.Count(Syscall::kLseek), move);
  }
  SyscallFaults faults;
  ScopedSyscallFaults installed(faults);
  // EINVAL is an ordinary error, so it gives kOtherError where the EIO above gave the device
  // error.
  faults.FailNth(Syscall::kLseek, 2, EINVAL);
  EXPECT_EQ(FileLength(handle), -1);
  EXPECT_EQ(FileError(), kOtherError);
  // A failed move leaves the position where it was.
  std::array<uint8_t, 1> one{};
  FileSeek(handle, 32);
  EXPECT_EQ(FileLength(handle), 1000);
  // Had FileLength left the position at the end, 1000, this one-byte read would come up short and
  // set an error.
  FileRead(handle, one);
  EXPECT_EQ(FileError(), 0);
  EXPECT_EQ(FileLength(handle), 1000);
  FileClose(handle);
}

TEST_F(ErrorMappingTest, WritesThatDoNotFitGive61) {
  FileCreate("OUT.VOC");
  const FileHandle handle = FileOpen("OUT.VOC");
  ASSERT_GE(handle, 5);
  const std::array<uint8_t, 16> bytes{};
  for (const int error : {ENOSPC, EDQUOT, EFBIG}) {
    SyscallFaults faults;
    ScopedSyscallFaults installed(faults);
    faults.FailNth(Syscall::kWrite, 1, error);
    FileWrite(handle, bytes);
    EXPECT_EQ(FileError(), kDiskFull) << "errno " << error;
  }
  {
    // Part of the chunk written, then no room.
    SyscallFaults faults;
    ScopedSyscallFaults installed(faults);
    faults.ShortenNth(Syscall::kWrite, 1, 5);
    faults.FailNth(Syscall::kWrite, 2, ENOSPC);
    FileWrite(handle, bytes);
    EXPECT_EQ(FileError(), kDiskFull);
  }
  {
    // A write that takes nothing is a write that did not fit.
    SyscallFaults faults;
    ScopedSyscallFaults installed(faults);
    // A write that returns 0 reports no errno, so the layer must give the error itself; trying
    // again could loop for ever.
    faults.ShortenNth(Syscall::kWrite, 1, 0);
    FileWrite(handle, bytes);
    EXPECT_EQ(FileError(), kDiskFull);
  }
  EXPECT_EQ(FileLength(handle), 5);
  FileClose(handle);
}

TEST_F(ErrorMappingTest, PartialAndInterruptedTransfersAreCompleted) {
  FileCreate("OUT.VOC");
  const FileHandle handle = FileOpen("OUT.VOC");
  ASSERT_GE(handle, 5);
  std::array<uint8_t, 10> bytes;
  for (int i = 0; i < 10; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  {
    SyscallFaults faults;
    ScopedSyscallFaults installed(faults);
    // The 10 bytes go out as 3, an interruption that writes nothing, 4 and the last 3, which makes
    // four calls.
    faults.ShortenNth(Syscall::kWrite, 1, 3);
    faults.FailNth(Syscall::kWrite, 2, EINTR);
    faults.ShortenNth(Syscall::kWrite, 3, 4);
    FileWrite(handle, bytes);
    EXPECT_EQ(FileError(), 0);
    EXPECT_EQ(faults.Count(Syscall::kWrite), 4);
  }
  FileSeek(handle, 0);
  std::array<uint8_t, 10> read_back{};
  {
    SyscallFaults faults;
    ScopedSyscallFaults installed(faults);
    // An interruption, then 1 byte, then the other 9: three calls.
    faults.FailNth(Syscall::kRead, 1, EINTR);
    faults.ShortenNth(Syscall::kRead, 2, 1);
    FileRead(handle, read_back);
    EXPECT_EQ(FileError(), 0);
    EXPECT_EQ(faults.Count(Syscall::kRead), 3);
  }
  EXPECT_EQ(read_back, bytes);
  FileClose(handle);
}

// The errno is the same for both names, so it can't tell the cases apart: FileCreate has to find
// out whether the name exists. A missing one means that the directory took no new entry, an
// existing one that the file itself is closed to writing.
TEST_F(ErrorMappingTest, RefusedCreateTellsAFullDirectoryFromAnExistingFile) {
  WriteFile("THERE.VOC", "keep");
  for (const int error : {EACCES, EPERM}) {
    SyscallFaults faults;
    ScopedSyscallFaults installed(faults);
    faults.FailNth(Syscall::kOpen, 1, error);
    FileCreate("NEW.VOC");
    EXPECT_EQ(FileError(), kDirectoryFull);
    faults.FailNth(Syscall::kOpen, 1, error);
    FileCreate("THERE.VOC");
    EXPECT_EQ(FileError(), kAccessDenied);
  }
  EXPECT_EQ(ReadFile("THERE.VOC"), "keep");
}

TEST_F(ErrorMappingTest, MissingNameTellsAMissingDirectory) {
  SyscallFaults faults;
  ScopedSyscallFaults installed(faults);
  FileDelete("NODIR/X.VOC");
  EXPECT_EQ(FileError(), kPathNotFound);
  FileDelete("X.VOC");
  EXPECT_EQ(FileError(), kFileNotFound);
  // A device failure while the directory is looked at is still a device failure.
  faults.FailNth(Syscall::kUnlink, 1, ENOENT);
  faults.FailNth(Syscall::kStat, 3, EIO);  // after resolving and looking at the entry
  WriteFile("Y.VOC", "y");
  FileDelete("Y.VOC");
  EXPECT_EQ(FileError(), kDeviceError);
  EXPECT_EQ(faults.CallsSinceFailure(), 0);
}

// Checks the number tables directly, without files or faults. DOS codes without a number of their
// own, such as 1, 7, 14 and 33, give 127.
TEST(ErrorTablesTest, CodesAndDeviceCodesGiveTheirNumbers) {
  constexpr std::array<std::pair<int, int>, 13> kCodes = {{
      {0, 0},
      {1, 127},
      {7, 127},
      {14, 127},
      {15, 77},
      {16, 75},
      {18, 53},
      {20, 58},
      {22, 67},
      {24, 80},
      {29, 73},
      {32, 87},
      {33, 127},
  }};
  for (const auto& [code, number] : kCodes) EXPECT_EQ(NumberOfCode(code), number) << code;
  EXPECT_EQ(NumberOfCode(200), 127);
  EXPECT_EQ(NumberOfCode(-1), 127);

  constexpr std::array<std::pair<int, int>, 10> kDeviceCodes = {{
      {0, 70},
      {1, 68},
      {2, 71},
      {3, 57},
      {7, 72},
      {9, 27},
      {10, 25},
      {11, 57},
      {12, 57},
      {13, 127},
  }};
  for (const auto& [code, number] : kDeviceCodes) {
    EXPECT_EQ(NumberOfCriticalCode(code), number) << code;
  }
  // 0x0102 & 0xFF = 2, whose row above gives 71.
  EXPECT_EQ(NumberOfCriticalCode(0x0102), 71) << "only the low byte counts";
}

}  // namespace
}  // namespace fileio
