#include "common/fileio/replacing_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/fileio/testing/file_status_printer.h"
#include "common/fileio/testing/syscall_faults.h"
#include "common/fileio/testing/test_directory.h"

namespace fileio {

namespace {

namespace fs = std::filesystem;

class ReplacingFileTest : public TestDirectory {
 protected:
  // The whole path of a target: found, admitted, created, written, committed. The
  // failure of the step that failed.
  static FileStatus Replace(const std::string& name, std::string_view data, ReplacingFile& file) {
    if (const FileStatus found = file.Find(name); !found.ok()) return found;
    if (const FileStatus admitted = file.Admit(); !admitted.ok()) return admitted;
    const FileResult<FileHandle> created = file.Create();
    if (!created.ok()) return created.status;
    FileWrite(created.value, std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    if (FileError() != 0) return {FileError(), FileSystemError()};
    return file.Commit();
  }
  static std::vector<std::string> Entries(const fs::path& folder = ".") {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static ino_t Inode(const std::string& name) {
    struct stat info {};
    stat(name.c_str(), &info);
    return info.st_ino;
  }
};

// Another file under the temporary name the next try picks is never opened, on the
// unnamed way (the name the finished file is linked to) and the named one (the file the
// data is written in, made only if it is not there: O_EXCL).
TEST_F(ReplacingFileTest, ATemporaryNameThatIsTakenIsLeftAlone) {
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    WriteFile("OUT.VOC", "earlier");
    const std::string taken = TemporaryName("OUT.VOC", 7);
    WriteFile(taken, "someone else's");
    SyscallFaults faults;
    faults.FixRandom(7);
    // The first open is the target's, for writing; the second the unnamed file's.
    if (!unnamed) faults.FailNth(Syscall::kOpen, 2, EOPNOTSUPP);
    ReplacingFile file;
    {
      ScopedSyscallFaults installed(faults);
      ASSERT_EQ(Replace("OUT.VOC", "new sound", file), kFileDone);
    }
    EXPECT_EQ(faults.Count(Syscall::kLink), unnamed ? 2 : 0);
    EXPECT_EQ(ReadFile("OUT.VOC"), "new sound");
    EXPECT_EQ(ReadFile(taken), "someone else's");
    EXPECT_EQ(Entries(), (std::vector<std::string>{taken, "OUT.VOC"}));
    fs::remove(taken);
  }
}

// Where a rename cannot keep what the target is, the complete data goes into the target
// itself: the same inode, cut to the new length, the ending signals held off meanwhile,
// and no temporary file left, in the folder or in $TMPDIR.
TEST_F(ReplacingFileTest, TargetsARenameCannotKeepAreRewrittenInPlace) {
  fs::create_directory("tmp");
  setenv("TMPDIR", (directory_ / "tmp").c_str(), 1);
  const struct {
    const char* why;
    std::function<void(SyscallFaults&)> plan;
    bool in_place;
  } cases[] = {
      {"a plain file is renamed over", [](SyscallFaults&) {}, false},
      {"a second hard link", [](SyscallFaults&) { fs::create_hard_link("OUT.VOC", "OTHER.VOC"); },
       true},
      {"an owner or attribute the new file cannot carry",
       [](SyscallFaults& faults) { faults.FailNth(Syscall::kCarry, 1, EPERM); }, true},
      {"a folder that takes no new file",
       [](SyscallFaults& faults) { faults.FailNth(Syscall::kOpen, 2, EACCES); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    WriteFile("OUT.VOC", std::string(5000, 'o'));
    const ino_t before = Inode("OUT.VOC");
    SyscallFaults faults;
    c.plan(faults);
    bool held = false;
    // The first write is the data's; the second, in place, is the copy into the target.
    faults.BeforeNth(Syscall::kWrite, 2, [&held] {
      sigset_t mask;
      sigprocmask(SIG_BLOCK, nullptr, &mask);
      held = sigismember(&mask, SIGTERM) && sigismember(&mask, SIGINT) &&
             sigismember(&mask, SIGHUP) && sigismember(&mask, SIGQUIT);
    });
    ReplacingFile file;
    {
      ScopedSyscallFaults installed(faults);
      ASSERT_EQ(Replace("OUT.VOC", "new sound", file), kFileDone);
    }
    EXPECT_EQ(file.in_place(), c.in_place);
    EXPECT_EQ(Inode("OUT.VOC") == before, c.in_place);
    EXPECT_EQ(held, c.in_place);
    EXPECT_EQ(ReadFile("OUT.VOC"), "new sound");
    if (fs::exists("OTHER.VOC")) {
      EXPECT_EQ(ReadFile("OTHER.VOC"), "new sound");
      fs::remove("OTHER.VOC");
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"OUT.VOC", "tmp"}));
    EXPECT_EQ(Entries("tmp"), std::vector<std::string>{});
  }
  unsetenv("TMPDIR");
}

TEST_F(ReplacingFileTest, AnInPlaceCopyCutShortSaysWhetherTheTargetIsIncomplete) {
  const struct {
    const char* what;
    std::function<void(SyscallFaults&)> plan;
    bool incomplete;
    int error;  // the errno the failing call gave, returned with its number
  } cases[] = {
      {"the room cannot be reserved: the target is as it was, its times too",
       [](SyscallFaults& faults) { faults.FailNth(Syscall::kAllocate, 1, ENOSPC); }, false, ENOSPC},
      {"the first write of the copy fails: the target is untouched",
       [](SyscallFaults& faults) { faults.FailNth(Syscall::kWrite, 2, ENOSPC); }, false, ENOSPC},
      {"a write fails after part of the copy",
       [](SyscallFaults& faults) {
         faults.ShortenNth(Syscall::kWrite, 2, 3);
         faults.FailNth(Syscall::kWrite, 3, EIO);
       },
       true, EIO},
      {"the cut to the new length fails",
       [](SyscallFaults& faults) { faults.FailNth(Syscall::kTruncate, 1, EIO); }, true, EIO},
  };
  // Where the data waits: unnamed or named beside the target, or in $TMPDIR where the
  // folder takes no new file; the whole new file is kept there.
  fs::create_directory("tmp");
  setenv("TMPDIR", (directory_ / "tmp").c_str(), 1);
  const struct {
    const char* way;
    int second_open;  // the errno of the second open, the folder's temporary file
    std::string kept;
  } ways[] = {
      {"unnamed", 0, TemporaryName("OUT.VOC", 5)},
      {"named", EOPNOTSUPP, TemporaryName("OUT.VOC", 5)},
      {"in $TMPDIR", EACCES, TemporaryName((directory_ / "tmp/OUT.VOC").string(), 5)},
  };
  for (const auto& way : ways) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + way.way);
      WriteFile("OUT.VOC", std::string(5000, 'o'));
      struct timespec old_times[2] = {{1000, 0}, {2000, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, "OUT.VOC", old_times, 0), 0);
      fs::create_hard_link("OUT.VOC", "OTHER.VOC");
      SyscallFaults faults;
      faults.FixRandom(5);
      if (way.second_open != 0) faults.FailNth(Syscall::kOpen, 2, way.second_open);
      c.plan(faults);
      ReplacingFile file;
      {
        ScopedSyscallFaults installed(faults);
        EXPECT_EQ(Replace("OUT.VOC", "new sound", file), StatusOfErrno(c.error));
      }
      EXPECT_EQ(file.failed_step(), "write");
      EXPECT_EQ(file.incomplete(), c.incomplete);
      if (c.incomplete) {
        // The earlier sound is gone; the whole new one stays under the name the message
        // gives.
        EXPECT_EQ(file.kept_as(), way.kept);
        EXPECT_EQ(ReadFile(file.kept_as()), "new sound");
        fs::remove(file.kept_as());
      } else {
        EXPECT_EQ(file.kept_as(), "");
        struct stat info {};
        stat("OUT.VOC", &info);
        EXPECT_EQ(info.st_mtim.tv_sec, 2000);
        EXPECT_EQ(info.st_atim.tv_sec, 1000);
        EXPECT_EQ(ReadFile("OUT.VOC"), std::string(5000, 'o'));
      }
      EXPECT_EQ(Entries(), (std::vector<std::string>{"OTHER.VOC", "OUT.VOC", "tmp"}));
      EXPECT_EQ(Entries("tmp"), std::vector<std::string>{});
      fs::remove("OTHER.VOC");
      fs::remove("OUT.VOC");
    }
  }
  unsetenv("TMPDIR");
}

// Where the file system reserves no room, the growth of a target rewritten in place is
// weighed against the room left: one that would not fit is refused before its first byte
// is overwritten. The new data is a sparse file just longer than the room.
TEST_F(ReplacingFileTest, WithoutAReservationAGrowthPastTheRoomLeftIsRefused) {
  struct statvfs room {};
  ASSERT_EQ(statvfs(".", &room), 0);
  const off_t left = static_cast<off_t>(room.f_bavail * room.f_frsize);
  if (left > (off_t{1} << 42)) GTEST_SKIP() << "more room than a sparse file here can pass";
  const struct {
    const char* what;
    off_t length;  // of the new data
    FileStatus status;
  } cases[] = {
      {"within the room", 6000, kFileDone},
      {"past the room", left + (off_t{1} << 20), StatusOfErrno(ENOSPC)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("OUT.VOC", std::string(5000, 'o'));
    fs::create_hard_link("OUT.VOC", "OTHER.VOC");  // rewritten in place
    ReplacingFile file;
    ASSERT_EQ(file.Find("OUT.VOC"), kFileDone);
    ASSERT_EQ(file.Admit(), kFileDone);
    const FileResult<FileHandle> created = file.Create();
    ASSERT_EQ(created.status, kFileDone);
    ASSERT_EQ(pwrite(created.value, "n", 1, c.length - 1), 1);
    SyscallFaults faults;
    faults.FailNth(Syscall::kAllocate, 1, EOPNOTSUPP);
    // A copy begun where it should have been refused stops at its first write.
    if (!c.status.ok()) faults.FailNth(Syscall::kWrite, 1, ENOSPC);
    {
      ScopedSyscallFaults installed(faults);
      EXPECT_EQ(file.Commit(), c.status);
    }
    EXPECT_EQ(fs::file_size("OUT.VOC"), c.status.ok() ? static_cast<uintmax_t>(c.length) : 5000u);
    if (!c.status.ok()) {
      EXPECT_EQ(faults.Count(Syscall::kWrite), 0);
      EXPECT_EQ(ReadFile("OUT.VOC"), std::string(5000, 'o'));
    }
    fs::remove("OTHER.VOC");
    fs::remove("OUT.VOC");
  }
}

// Every temporary file is the user's alone from its first instant, and a new target takes
// the mode a plain creation gives it before it has its name; without /proc an unnamed
// file could never be named, so the named one is made, whatever errno that look left.
// The room taken for an expected length is only a hint: where it cannot be had the data
// is written all the same, and where the data ends shorter the file keeps no block past
// its end. A file that replaces an earlier one gets none in advance.
TEST_F(ReplacingFileTest, RoomTakenForAnExpectedLengthIsGivenBackPastTheData) {
  constexpr int64_t kExpected = 8 * 1024 * 1024;
  const std::string data(5000, 'v');
  const struct {
    const char* what;
    int error;         // of the reservation
    bool earlier;      // an earlier file is replaced: no room taken in advance
  } cases[] = {
      {"room taken", 0, false},
      {"no room left", ENOSPC, false},
      {"no reservation on the file system", EOPNOTSUPP, false},
      {"an earlier file replaced", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.earlier) WriteFile("OUT.VOC", "earlier");
    SyscallFaults faults;
    if (c.error != 0) faults.FailNth(Syscall::kAllocate, 1, c.error);
    ReplacingFile file;
    {
      ScopedSyscallFaults installed(faults);
      ASSERT_EQ(file.Find("OUT.VOC"), kFileDone);
      ASSERT_EQ(file.Admit(), kFileDone);
      const FileResult<FileHandle> created = file.Create();
      ASSERT_TRUE(created.ok());
      file.ExpectLength(kExpected);
      FileWrite(created.value,
                std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
      ASSERT_EQ(FileError(), 0);
      ASSERT_EQ(file.Commit(), kFileDone);
    }
    EXPECT_EQ(faults.Count(Syscall::kAllocate), c.earlier ? 0 : 1);
    EXPECT_EQ(ReadFile("OUT.VOC"), data);
    struct stat info {};
    ASSERT_EQ(stat("OUT.VOC", &info), 0);
    EXPECT_LT(static_cast<int64_t>(info.st_blocks) * 512, 1024 * 1024);
    fs::remove("OUT.VOC");
  }
}

TEST_F(ReplacingFileTest, TemporaryFilesArePrivateUntilTheyTakeTheirMode) {
  const mode_t mask = umask(027);
  const struct {
    const char* way;
    std::function<void(SyscallFaults&)> plan;
    bool unnamed;
  } cases[] = {
      {"unnamed", [](SyscallFaults&) {}, true},
      {"no O_TMPFILE on this file system",
       [](SyscallFaults& faults) { faults.FailNth(Syscall::kOpen, 1, EOPNOTSUPP); }, false},
      {"no O_TMPFILE in this kernel",
       [](SyscallFaults& faults) { faults.FailNth(Syscall::kOpen, 1, EISDIR); }, false},
      {"no /proc", [](SyscallFaults& faults) { faults.FailNth(Syscall::kStat, 1, ENOENT); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    ReplacingFile file;
    ASSERT_EQ(file.Find("NEW.VOC"), kFileDone);
    ASSERT_EQ(file.Admit(), kFileDone);
    SyscallFaults faults;
    c.plan(faults);
    struct stat at_first {};
    {
      ScopedSyscallFaults installed(faults);
      const FileResult<FileHandle> created = file.Create();
      ASSERT_EQ(created.status, kFileDone);
      const FileHandle handle = created.value;
      fstat(handle, &at_first);
      FileWrite(handle, std::span(reinterpret_cast<const uint8_t*>("new sound"), 9));
      ASSERT_EQ(file.Commit(), kFileDone);
    }
    EXPECT_EQ(at_first.st_mode & 07777, 0600u);
    EXPECT_EQ(at_first.st_nlink == 0, c.unnamed);
    struct stat info {};
    stat("NEW.VOC", &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile("NEW.VOC"), "new sound");
    EXPECT_EQ(Entries(), std::vector<std::string>{"NEW.VOC"});
    fs::remove("NEW.VOC");
  }
  umask(mask);
}

// Another run that replaces the target between the look and the open: that open is
// refused as a change, and a new look admits the file now under the name and replaces it.
TEST_F(ReplacingFileTest, ATargetReplacedAfterTheLookIsToldAsAChangeAndAdmittedOnANewLook) {
  WriteFile("OUT.VOC", "earlier");
  ReplacingFile file;
  ASSERT_EQ(file.Find("OUT.VOC"), kFileDone);
  WriteFile("OTHER", "the other run's");
  ASSERT_EQ(rename("OTHER", "OUT.VOC"), 0);
  EXPECT_EQ(file.Admit(), (FileStatus{kAccessDenied, EACCES}));
  EXPECT_TRUE(file.changed_after_look());
  EXPECT_EQ(Replace("OUT.VOC", "new sound", file), kFileDone);
  EXPECT_FALSE(file.changed_after_look());
  EXPECT_EQ(ReadFile("OUT.VOC"), "new sound");
  EXPECT_EQ(Entries(), std::vector<std::string>{"OUT.VOC"});
}

// In a folder with a default ACL a new target takes what a plain creation there gives it:
// that ACL, narrowed by the mode 0666 a creation asks for (the umask plays no part).
TEST_F(ReplacingFileTest, ANewTargetTakesTheFoldersDefaultAcl) {
  fs::create_directory("shared");
  // user::rwx user:65534:rw- group::r-- mask::rwx other::---
  const auto entry = [](uint16_t tag, uint16_t perm, uint32_t id) {
    return std::vector<uint8_t>{static_cast<uint8_t>(tag),      static_cast<uint8_t>(tag >> 8),
                                static_cast<uint8_t>(perm),     static_cast<uint8_t>(perm >> 8),
                                static_cast<uint8_t>(id),       static_cast<uint8_t>(id >> 8),
                                static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 24)};
  };
  const auto acl = [&](uint16_t owner, uint16_t mask) {
    std::vector<uint8_t> blob = {2, 0, 0, 0};
    for (const auto& e : {entry(0x01, owner, ~0u), entry(0x02, 6, 65534), entry(0x04, 4, ~0u),
                          entry(0x10, mask, ~0u), entry(0x20, 0, ~0u)}) {
      blob.insert(blob.end(), e.begin(), e.end());
    }
    return blob;
  };
  const std::vector<uint8_t> folder_default = acl(7, 7);
  if (setxattr("shared", "system.posix_acl_default", folder_default.data(), folder_default.size(),
               0) != 0) {
    GTEST_SKIP() << "this file system keeps no ACL";
  }
  const mode_t mask = umask(077);
  ReplacingFile file;
  ASSERT_EQ(Replace("shared/NEW.VOC", "new sound", file), kFileDone);
  umask(mask);
  struct stat info {};
  stat("shared/NEW.VOC", &info);
  EXPECT_EQ(info.st_mode & 07777, 0660u);
  std::vector<uint8_t> given(256);
  const ssize_t size =
      getxattr("shared/NEW.VOC", "system.posix_acl_access", given.data(), given.size());
  ASSERT_GT(size, 0);
  given.resize(static_cast<size_t>(size));
  EXPECT_EQ(given, acl(6, 6));
}

// Refusals before anything is written, each with the number its message gives.
TEST_F(ReplacingFileTest, TargetsThatCannotBeWrittenAreRefusedBeforeTheData) {
  WriteFile("READONLY.VOC", "kept");
  chmod("READONLY.VOC", 0444);
  WriteFile("MINE.VOC", "kept");
  fs::create_symlink("LOOP.VOC", "LOOP.VOC");
  const struct {
    std::string name;
    std::function<void(SyscallFaults&)> plan;
    FileStatus refused;  // the number the message gives, and the system's cause
  } cases[] = {
      // The read-only attribute, for root too.
      {"READONLY.VOC", [](SyscallFaults&) {}, {kAccessDenied, EACCES}},
      // A file the user may not open for writing, whatever the folder allows.
      {"MINE.VOC",
       [](SyscallFaults& faults) { faults.FailNth(Syscall::kOpen, 1, EACCES); },
       {kAccessDenied, EACCES}},
      {"NODIR/NEW.VOC", [](SyscallFaults&) {}, {kPathNotFound, ENOENT}},
      {"MINE.VOC/NEW.VOC", [](SyscallFaults&) {}, {kPathNotFound, ENOTDIR}},
      {std::string(256, 'x'), [](SyscallFaults&) {}, {kBadName, ENAMETOOLONG}},
      {"LOOP.VOC", [](SyscallFaults&) {}, {kPathNotFound, ELOOP}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20));
    SyscallFaults faults;
    c.plan(faults);
    ReplacingFile file;
    {
      ScopedSyscallFaults installed(faults);
      FileStatus status = file.Find(c.name);
      if (status.ok()) status = file.Admit();
      EXPECT_EQ(status, c.refused);
    }
    EXPECT_EQ(faults.Count(Syscall::kWrite), 0);
  }
  EXPECT_EQ(ReadFile("READONLY.VOC"), "kept");
  EXPECT_EQ(ReadFile("MINE.VOC"), "kept");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"LOOP.VOC", "MINE.VOC", "READONLY.VOC"}));
}

}  // namespace
}  // namespace fileio
