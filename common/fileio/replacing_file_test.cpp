#include "common/fileio/replacing_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/fileio/testing/syscall_faults.h"
#include "common/fileio/testing/test_directory.h"

namespace fileio {
namespace {

namespace fs = std::filesystem;

class ReplacingFileTest : public TestDirectory {
 protected:
  // The whole path of a target: found, admitted, created, written, committed.
  static bool Replace(const std::string& name, std::string_view data, ReplacingFile& file) {
    if (!file.Find(name) || !file.Admit()) return false;
    const FileHandle handle = file.Create();
    if (handle == kNoFile) return false;
    FileWrite(handle, std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    return FileError() == 0 && file.Commit();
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
      ASSERT_TRUE(Replace("OUT.VOC", "new sound", file)) << FileError();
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
      ASSERT_TRUE(Replace("OUT.VOC", "new sound", file)) << FileError();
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
  } cases[] = {
      {"the first write of the copy fails: the target is untouched",
       [](SyscallFaults& faults) { faults.FailNth(Syscall::kWrite, 2, ENOSPC); }, false},
      {"a write fails after part of the copy",
       [](SyscallFaults& faults) {
         faults.ShortenNth(Syscall::kWrite, 2, 3);
         faults.FailNth(Syscall::kWrite, 3, ENOSPC);
       },
       true},
      {"the cut to the new length fails",
       [](SyscallFaults& faults) { faults.FailNth(Syscall::kTruncate, 1, EIO); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("OUT.VOC", std::string(5000, 'o'));
    fs::create_hard_link("OUT.VOC", "OTHER.VOC");
    SyscallFaults faults;
    c.plan(faults);
    ReplacingFile file;
    {
      ScopedSyscallFaults installed(faults);
      EXPECT_FALSE(Replace("OUT.VOC", "new sound", file));
    }
    EXPECT_NE(FileError(), 0);
    EXPECT_EQ(file.failed_step(), "write");
    EXPECT_EQ(file.incomplete(), c.incomplete);
    if (!c.incomplete) {
      EXPECT_EQ(ReadFile("OUT.VOC"), std::string(5000, 'o'));
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"OTHER.VOC", "OUT.VOC"}));
    fs::remove("OTHER.VOC");
  }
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
    int error;
  } cases[] = {
      // The read-only attribute, for root too.
      {"READONLY.VOC", [](SyscallFaults&) {}, kAccessDenied},
      // A file the user may not open for writing, whatever the folder allows.
      {"MINE.VOC", [](SyscallFaults& faults) { faults.FailNth(Syscall::kOpen, 1, EACCES); },
       kAccessDenied},
      {"NODIR/NEW.VOC", [](SyscallFaults&) {}, kPathNotFound},
      {"MINE.VOC/NEW.VOC", [](SyscallFaults&) {}, kPathNotFound},
      {std::string(256, 'x'), [](SyscallFaults&) {}, kBadName},
      {"LOOP.VOC", [](SyscallFaults&) {}, kPathNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20));
    SyscallFaults faults;
    c.plan(faults);
    ReplacingFile file;
    {
      ScopedSyscallFaults installed(faults);
      EXPECT_FALSE(file.Find(c.name) && file.Admit());
    }
    EXPECT_EQ(FileError(), c.error);
    EXPECT_EQ(faults.Count(Syscall::kWrite), 0);
  }
  EXPECT_EQ(ReadFile("READONLY.VOC"), "kept");
  EXPECT_EQ(ReadFile("MINE.VOC"), "kept");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"LOOP.VOC", "MINE.VOC", "READONLY.VOC"}));
}

}  // namespace
}  // namespace fileio
