/*
 * Runs the file operations on real files and directories and checks their results along with the
 * error number they leave. A typical test writes a file under a relative name, opens it, works
 * through the handle and compares the bytes afterwards. The error number is one program-wide value
 * that the next operation clears, so it is read straight after the call it belongs to. Where a
 * refusal must come before the system is asked, an installed SyscallFaults counts the calls.
 */
#include "common/fileio/file_access.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fileio/testing/syscall_faults.h"
#include "common/fileio/testing/test_directory.h"

namespace fileio {
namespace {

using FileAccessTest = TestDirectory;

// The values step by 7 modulo 256, and as 7 is odd the first 256 bytes all differ, so a read from
// a wrong offset shows. Bytes(3) is 1, 8, 15.
std::string Bytes(int count) {
  std::string bytes(count, '\0');
  for (int i = 0; i < count; ++i) bytes[i] = static_cast<char>(i * 7 + 1);
  return bytes;
}

TEST_F(FileAccessTest, ShortReadReplacesOnlyTheBytesReadAndKeepsTheLength) {
  WriteFile("TWENTY.VOC", Bytes(20));
  const FileHandle handle = FileOpen("TWENTY.VOC");
  ASSERT_GE(handle, 5);
  std::array<uint8_t, 32> buffer;
  buffer.fill(128);
  // The file can give only 20 bytes; the loop then asks for the other 12, gets 0 and records code
  // 23, which the table turns into 62.
  FileRead(handle, buffer);
  EXPECT_EQ(FileError(), kShortRead);
  EXPECT_EQ(FileFailed(), -1);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 20), Bytes(20));
  for (int i = 20; i < 32; ++i) EXPECT_EQ(buffer[i], 128) << i;

  // At the end of the file nothing is replaced at all.
  std::array<uint8_t, 4> tail = {9, 9, 9, 9};
  FileRead(handle, tail);
  EXPECT_EQ(FileError(), kShortRead);
  EXPECT_EQ(tail, (std::array<uint8_t, 4>{9, 9, 9, 9}));
  FileClose(handle);
  EXPECT_EQ(FileError(), 0);
}

TEST_F(FileAccessTest, EmptyBuffersGive83WithoutTouchingTheFile) {
  WriteFile("DATA.VOC", Bytes(8));
  const FileHandle handle = FileOpen("DATA.VOC");
  ASSERT_GE(handle, 5);
  SyscallFaults faults;
  {
    ScopedSyscallFaults installed(faults);
    FileRead(handle, std::span<uint8_t>());
    EXPECT_EQ(FileError(), kEmptyBuffer);
    FileWrite(handle, std::span<const uint8_t>());
    EXPECT_EQ(FileError(), kEmptyBuffer);
  }
  // A count of 0 shows that the empty check comes before the system is asked. It is compared
  // before FileLength makes its seeks.
  EXPECT_EQ(faults.TotalCount(), 0);
  EXPECT_EQ(FileLength(handle), 8);
  FileClose(handle);
}

TEST_F(FileAccessTest, OpenFailuresGiveNoHandleAndTheirNumber) {
  WriteFile("FILE.VOC", "x");
  std::filesystem::create_directory("DIR");
  struct Case {
    std::string name;
    int number;
  };
  // The name of 4097 bytes is one over PATH_MAX and fails in NameAccepted, while 4096 bytes pass
  // it and fail later with 76. The last name needs its explicit length of 10: without it the
  // string would end at the byte 0 and name the existing FILE.VOC.
  const std::vector<Case> cases = {
      {"MISSING.VOC", kFileNotFound},
      {"NODIR/X.VOC", kPathNotFound},
      {"NODIR/DEEPER/X.VOC", kPathNotFound},
      {"FILE.VOC/X.VOC", kPathNotFound},  // a file where a directory should be
      {"DIR", kAccessDenied},
      {"", kBadName},
      {std::string(4097, 'A'), kBadName},  // longer than the system takes a path
      {std::string(4096, 'A'), kPathNotFound},
      {std::string(64, 'A'), kFileNotFound},
      {std::string("FILE.VOC\0X", 10), kBadName},
  };
  for (const Case& c : cases) {
    FileSetError(0);
    EXPECT_EQ(FileOpen(c.name), kNoFile) << c.name;
    EXPECT_EQ(FileError(), c.number) << c.name;
    FileSetError(0);
    // Asking only for reading changes none of the numbers. DIR depends on FileOpen's own check
    // here, since the system does open a directory with O_RDONLY.
    EXPECT_EQ(FileOpen(c.name, Access::kRead), kNoFile) << c.name;
    EXPECT_EQ(FileError(), c.number) << c.name;
  }
}

TEST_F(FileAccessTest, LongPathsAreNames) {
  // A music collection some folders deep, and a path of exactly DOS's 64 characters.
  const std::string folder = "a folder with a long name for a realistic music collection/";
  std::string deep = folder + folder + folder;
  // Three folders of 59 characters make 177; 19 letters and the 4 characters of ".voc" bring the
  // path to 200.
  deep += std::string(200 - deep.size() - 4, 's') + ".voc";
  const std::string sixty_four = std::string(58, 'x') + "/a.voc";
  ASSERT_EQ(deep.size(), 200u);
  ASSERT_EQ(sixty_four.size(), 64u);
  std::filesystem::create_directories(folder + folder + folder);
  std::filesystem::create_directory(std::string(58, 'x'));
  for (const std::string& name : {deep, sixty_four}) {
    FileCreate(name);
    EXPECT_EQ(FileError(), 0) << name;
    const FileHandle handle = FileOpen(name);
    ASSERT_GE(handle, 5) << name;
    const std::array<uint8_t, 3> bytes = {1, 2, 3};
    FileWrite(handle, bytes);
    EXPECT_EQ(FileError(), 0);
    FileClose(handle);
    EXPECT_EQ(ReadFile(name), "\x01\x02\x03");
    FileDelete(name);
    EXPECT_EQ(FileError(), 0) << name;
    EXPECT_FALSE(std::filesystem::exists(name));
  }
}

TEST_F(FileAccessTest, RefusedNamesMakeNoSystemCall) {
  SyscallFaults faults;
  ScopedSyscallFaults installed(faults);
  const std::string too_long(4097, 'A');
  EXPECT_EQ(FileOpen(too_long), kNoFile);
  EXPECT_EQ(FileError(), kBadName);
  FileCreate(too_long);
  EXPECT_EQ(FileError(), kBadName);
  FileDelete("");
  EXPECT_EQ(FileError(), kBadName);
  EXPECT_EQ(faults.TotalCount(), 0);
}

TEST_F(FileAccessTest, ReadOnlyFileIsOpenedOnlyForReadingAndNeverChanged) {
  WriteFile("LOCKED.VOC", Bytes(40));
  // Clearing the write bits is enough even when the tests run as root, because IsReadOnly looks at
  // the mode and not at what the user may do.
  ASSERT_EQ(chmod("LOCKED.VOC", 0444), 0);

  EXPECT_EQ(FileOpen("LOCKED.VOC"), kNoFile);
  EXPECT_EQ(FileError(), kAccessDenied);

  const FileHandle handle = FileOpen("LOCKED.VOC", Access::kRead);
  ASSERT_GE(handle, 5);
  EXPECT_EQ(FileError(), 0);
  std::array<uint8_t, 40> buffer{};
  FileRead(handle, buffer);
  EXPECT_EQ(FileError(), 0);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), Bytes(40));
  const std::array<uint8_t, 2> bytes = {1, 2};
  FileWrite(handle, bytes);
  EXPECT_EQ(FileError(), 52) << "a handle opened for reading takes no writes";
  FileClose(handle);

  FileCreate("LOCKED.VOC");
  EXPECT_EQ(FileError(), kCreateReadOnly);
  FileCreate("locked.voc");  // the same file in another case
  EXPECT_EQ(FileError(), kCreateReadOnly);
  FileDelete("LOCKED.VOC");
  EXPECT_EQ(FileError(), kAccessDenied);
  // FileCreate opens with O_TRUNC, so the content survives only because the read-only check comes
  // before that open.
  EXPECT_EQ(ReadFile("LOCKED.VOC"), Bytes(40));
}

TEST_F(FileAccessTest, CreateMakesAnEmptyClosedFile) {
  WriteFile("OLD.VOC", Bytes(100));
  FileCreate("OLD.VOC");
  EXPECT_EQ(FileError(), 0);
  EXPECT_EQ(std::filesystem::file_size("OLD.VOC"), 0u);

  FileCreate("NEW.VOC");
  EXPECT_EQ(FileError(), 0);
  EXPECT_TRUE(std::filesystem::is_regular_file("NEW.VOC"));
  EXPECT_EQ(std::filesystem::file_size("NEW.VOC"), 0u);

  FileCreate("NODIR/NEW.VOC");
  EXPECT_EQ(FileError(), kPathNotFound);
  std::filesystem::create_directory("SUB");
  // IsReadOnly is false for a directory, so SUB gets past the check before the open; the failed
  // open for writing is what leads to 75.
  FileCreate("SUB");
  EXPECT_EQ(FileError(), kAccessDenied);
  EXPECT_TRUE(std::filesystem::is_directory("SUB"));
}

TEST_F(FileAccessTest, WrittenBytesReadBackFromASeekPosition) {
  FileCreate("OUT.VOC");
  const FileHandle handle = FileOpen("OUT.VOC");
  ASSERT_GE(handle, 5);
  const std::string bytes = Bytes(1000);
  FileWrite(handle, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_EQ(FileError(), 0);

  // From 32 on the bytes are 225, 232, 239. Had FileLength left the position at the end, the read
  // would give 62 instead.
  FileSeek(handle, 32);
  EXPECT_EQ(FileError(), 0);
  EXPECT_EQ(FileLength(handle), 1000);
  EXPECT_EQ(FileError(), 0);
  std::array<uint8_t, 3> three{};
  FileRead(handle, three);  // still at 32: the length moved nothing
  EXPECT_EQ(FileError(), 0);
  EXPECT_EQ(std::string(three.begin(), three.end()), bytes.substr(32, 3));
  FileClose(handle);
  EXPECT_EQ(FileError(), 0);
  EXPECT_EQ(ReadFile("OUT.VOC"), bytes);
}

TEST_F(FileAccessTest, BadHandlesGive52) {
  EXPECT_EQ(FileLength(kNoFile), -1);
  EXPECT_EQ(FileError(), kBadHandle);
  // -1 lies outside the refused range 0 to 4, so this 52 comes from the system's EBADF; the seek
  // on handle 0 is turned away without a call.
  FileClose(kNoFile);
  EXPECT_EQ(FileError(), kBadHandle);
  FileSeek(0, 10);
  EXPECT_EQ(FileError(), kBadHandle);
  std::array<uint8_t, 4> buffer{};
  FileRead(kNoFile, buffer);
  EXPECT_EQ(FileError(), kBadHandle);

  WriteFile("A.VOC", "abc");
  const FileHandle handle = FileOpen("A.VOC");
  ASSERT_GE(handle, 5);
  FileClose(handle);
  EXPECT_EQ(FileError(), 0);
  // Nothing is opened between the two closes, so the number is still free. After another open it
  // could belong to a different file, which this call would then close.
  FileClose(handle);
  EXPECT_EQ(FileError(), kBadHandle);
}

TEST_F(FileAccessTest, StandardHandlesAreNotClosed) {
  const int null_fd = open("/dev/null", O_RDONLY);
  ASSERT_GE(null_fd, 0);
  ASSERT_EQ(dup2(null_fd, 3), 3);
  FileClose(3);
  EXPECT_EQ(FileError(), kBadHandle);
  EXPECT_NE(fcntl(3, F_GETFD), -1) << "handle 3 must stay open";
  close(3);
  close(null_fd);
}

TEST_F(FileAccessTest, OpenedFilesNeverTakeAStandardHandle) {
  WriteFile("A.VOC", "abc");
  const int saved_input = dup(0);
  ASSERT_GE(saved_input, 0);
  close(0);  // the lowest free descriptor is now 0
  const FileHandle handle = FileOpen("A.VOC");
  // Copied first because standard input is put back before anything is checked: an assertion
  // returning early here would leave descriptor 0 changed for later tests.
  const int error = FileError();
  dup2(saved_input, 0);
  close(saved_input);
  EXPECT_EQ(error, 0);
  EXPECT_GE(handle, 5);
  FileClose(handle);
  EXPECT_EQ(FileError(), 0);
}

TEST_F(FileAccessTest, ErrorStateIsClearedByOperationsOnly) {
  EXPECT_EQ(FileOpen("MISSING.VOC"), kNoFile);
  EXPECT_EQ(FileError(), kFileNotFound);
  EXPECT_EQ(FileFailed(), -1);
  EXPECT_EQ(FileError(), kFileNotFound) << "reading the state keeps it";
  FileSetError(kDiskFull);
  EXPECT_EQ(FileError(), kDiskFull);
  FileSetError(0);
  EXPECT_EQ(FileFailed(), 0);

  WriteFile("A.VOC", "abc");
  FileSetError(kDiskFull);
  const FileHandle handle = FileOpen("A.VOC");
  EXPECT_EQ(FileError(), 0);
  FileClose(handle);
}

TEST_F(FileAccessTest, DeleteRemovesFilesAndLinksButNotDirectories) {
  WriteFile("GONE.VOC", "x");
  FileDelete("gone.voc");
  EXPECT_EQ(FileError(), 0);
  EXPECT_FALSE(std::filesystem::exists("GONE.VOC"));
  // The parent directory exists for this name, which gives 53, but not for the next one, which
  // gives 76.
  FileDelete("GONE.VOC");
  EXPECT_EQ(FileError(), kFileNotFound);
  FileDelete("NODIR/GONE.VOC");
  EXPECT_EQ(FileError(), kPathNotFound);

  std::filesystem::create_directory("DIR");
  FileDelete("DIR");
  EXPECT_EQ(FileError(), kAccessDenied);
  EXPECT_TRUE(std::filesystem::is_directory("DIR"));

  WriteFile("TARGET.VOC", "keep");
  ASSERT_EQ(chmod("TARGET.VOC", 0444), 0);
  std::filesystem::create_symlink("TARGET.VOC", "LINK.VOC");
  // FileDelete uses lstat and so sees the link's own mode. A stat would follow the link to the
  // 0444 target and refuse with 75.
  FileDelete("LINK.VOC");
  EXPECT_EQ(FileError(), 0);
  EXPECT_FALSE(std::filesystem::is_symlink("LINK.VOC"));
  EXPECT_EQ(ReadFile("TARGET.VOC"), "keep");
}

TEST(ErrorTextTest, NamesTheNumbers) {
  EXPECT_EQ(ErrorText(kFileNotFound), "File not found");
  EXPECT_EQ(ErrorText(kDiskFull), "Disk full");
  EXPECT_EQ(ErrorText(kAccessDenied), "Access denied");
  EXPECT_EQ(ErrorText(kPathNotFound), "Path not found");
  EXPECT_EQ(ErrorText(kDeviceError), "Device I/O error");
  EXPECT_EQ(ErrorText(kWriteProtected), "Write-protected");
  EXPECT_EQ(ErrorText(kDriveNotReady), "Drive not ready");
  // Neither 127 nor 9999 has an entry in the text table, so both fall through to "Unknown file
  // error".
  EXPECT_FALSE(ErrorText(kOtherError).empty());
  EXPECT_FALSE(ErrorText(9999).empty());
}

}  // namespace
}  // namespace fileio
