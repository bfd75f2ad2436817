// Every kind of existing target, replaced by a built converter and by cp (or SoX) side by
// side in two folders made alike: afterwards the folders must look the same (kinds, modes,
// owners, link counts, ACLs, extended attributes, no file left over), and the name must
// lead to the converter's sound. Rows that need another user run as root and drop to
// nobody through setpriv.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/voc/voc.h"
#include "pc/testing/child_process.h"

namespace {

namespace fs = std::filesystem;

using pc::testing::ReadFile;

struct TargetCase {
  const char* kind;
  // Shell commands, run as root in an empty folder, that make the target T.
  const char* make;
  // The user who replaces T: "" for the one running the test, else a user name.
  const char* user = "";
  // What the reference does: "cp" (or "sox") writing in.voc to T.
  const char* reference = "cp";
  bool replaced = true;   // false: both must refuse and leave T.voc as it was
  const char* told = "";  // a refusal's line on stderr, the system's cause with it
};

class TargetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("SUITE_BIN") == nullptr) GTEST_SKIP() << "SUITE_BIN is not set";
    dir_ = pc::testing::FreshTestFolder("targets_test");
    fs::permissions(dir_, fs::perms(0755));
    // The program is run from here: another user may not reach the build tree (a clone
    // in a private folder), but reaches this folder.
    fs::create_directory(dir_ / "bin");
    program_ = dir_ / "bin" / "vocgain";
    fs::copy_file(fs::path(std::getenv("SUITE_BIN")) / "vocgain", program_);
    fs::permissions(dir_ / "bin", fs::perms(0755));
    fs::permissions(program_, fs::perms(0755));
    ASSERT_EQ(Shell("sox -n -b 8 -c 1 -r 11025 in.voc synth 0.5 sine 440 && chmod 644 in.voc"), 0);
    // The sound a fresh target gets.
    ASSERT_EQ(Shell(Gain("fresh.voc", "in.voc", "/dev/null")), 0);
    expected_ = ReadFile(dir_ / "fresh.voc");
    ASSERT_GT(expected_.size(), 5000u);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  int Shell(const std::string& command) const {
    return std::system(("cd '" + dir_.string() + "' && " + command).c_str());
  }
  // VOCGAIN's plain run, its messages added to `err`.
  std::string Gain(const std::string& target, const std::string& source,
                   const std::string& err) const {
    return std::string("printf '\\r\\rI\\r50\\r' | '") + program_.string() + "' " + source + " " +
           target + " 2>>" + err;
  }
  // What the folder looks like: every entry's kind, mode, owner, group and link count,
  // each regular file's ACL and user attributes.
  std::string Look(const std::string& folder) const {
    const std::string out = folder + ".look";
    Shell("cd " + folder + " && for f in $(ls -A | sort); do stat -c '%n %F %a %U:%G %h' \"$f\"; " +
          "if [ -f \"$f\" ] && [ ! -L \"$f\" ]; then getfacl -cp \"$f\" 2>/dev/null; " +
          "getfattr -d \"$f\" 2>/dev/null | grep -v '^#'; fi; done > ../" + out + " 2>&1");
    return ReadFile(dir_ / out);
  }

  void Compare(const TargetCase& c) {
    SCOPED_TRACE(c.kind);
    const std::string as = *c.user == '\0' ? ""
                                           : std::string("setpriv --reuid=") + c.user +
                                                 " --regid=nogroup --clear-groups ";
    for (const char* folder : {"ref", "voc"}) {
      fs::remove_all(dir_ / folder);
      fs::create_directory(dir_ / folder);
      ASSERT_EQ(Shell(std::string("cd ") + folder + " && " + c.make), 0);
    }
    const std::string reference = std::string(c.reference) == "sox"
                                      ? "sox ../in.voc T.voc 2>/dev/null"
                                      : "cp ../in.voc T.voc 2>/dev/null";
    const int ref_status = Shell("cd ref && " + as + "sh -c '" + reference + "'");
    const fs::path err = dir_ / "voc.err";
    std::ofstream(err).close();
    fs::permissions(err, fs::perms(0666));
    const int voc_status =
        Shell("cd voc && " + as + "sh -c \"" + Gain("T.voc", "../in.voc", err.string()) + "\"");
    EXPECT_EQ(ref_status == 0, c.replaced) << "reference";
    EXPECT_EQ(voc_status == 0, c.replaced) << ReadFile(err);
    EXPECT_EQ(Look("voc"), Look("ref"));
    if (c.replaced) {
      // Whole files compared, not shown: a dump of sound bytes tells nobody anything.
      EXPECT_TRUE(ReadFile(dir_ / "voc" / "T.voc") == expected_) << "not the converted sound";
      EXPECT_TRUE(ReadFile(dir_ / "ref" / "T.voc") == ReadFile(dir_ / "in.voc")) << "reference";
    } else {
      EXPECT_EQ(ReadFile(dir_ / "voc" / "T.voc"), "old");
    }
    EXPECT_NE(ReadFile(err).find(c.told), std::string::npos) << ReadFile(err);
  }

  fs::path dir_;
  std::string expected_;
  fs::path program_;  // VOCGAIN, where every user of the test reaches it
};

class TargetsToolsTest : public TargetsTest {};  // cp, SoX, getfacl, getfattr

TEST_F(TargetsToolsTest, AReplacedTargetLooksAsCpOrSoxLeavesIt) {
  const TargetCase cases[] = {
      {"a symbolic link", "printf old > real.voc && ln -s real.voc T.voc"},
      {"a link to a link in another folder",
       "mkdir sub && printf old > sub/real.voc && ln -s sub/real.voc mid && ln -s mid T.voc"},
      // cp refuses to write through a dangling link; SoX creates the file it names.
      {"a dangling link", "ln -s named.voc T.voc", "", "sox"},
      {"a hard link", "printf old > T.voc && ln T.voc other.voc"},
      {"mode 0600", "printf old > T.voc && chmod 600 T.voc"},
      {"mode 0640", "printf old > T.voc && chmod 640 T.voc"},
      {"mode 0755", "printf old > T.voc && chmod 755 T.voc"},
      {"an extended attribute", "printf old > T.voc && setfattr -n user.note -v kept T.voc"},
      {"an ACL entry", "printf old > T.voc && setfacl -m u:nobody:rw,g:nogroup:r T.voc"},
      {"a read-only file", "printf old > T.voc && chmod 444 T.voc", "", "cp", false},
  };
  for (const TargetCase& c : cases) {
    // Root writes read-only files; the suite keeps them for every user.
    if (!c.replaced && geteuid() == 0) continue;
    Compare(c);
  }
}

// Which file a name reaches, for every program: a source and the folders on a path are
// found ignoring case; the target is the name exactly as given, and a target that cannot
// be made is refused before the setting is asked for (no keys are given for it here).
TEST_F(TargetsToolsTest, ATargetIsTheExactNameGivenWhereSourcesAreFoundIgnoringCase) {
  const struct {
    std::string program;
    std::string keys;  // the form's keys, then the setting's
  } programs[] = {{"vocgain", "\\r\\r|I\\r50\\r"},
                  {"vocpace", "\\r\\r|8000\\r"},
                  {"vocback", "|"},
                  {"vocblend", "\\r\\r\\r|50\\r"}};
  const struct {
    std::string target;
    int status;
    std::string written;  // the file that gets the sound ("" for none)
    std::string told;     // on standard error
  } cases[] = {
      {"loud.voc", 0, "loud.voc", ""},
      {"LOUD.VOC", 0, "LOUD.VOC", ""},
      {"music/new.voc", 0, "Music/new.voc", ""},
      {"nodir/new.voc", 2, "",
       "Cannot create nodir/new.voc: Path not found (76: No such file or directory)"},
      {std::string(300, 'x') + ".voc", 2, "", "the name is longer than its folder takes"},
  };
  for (const auto& p : programs) {
    for (const auto& c : cases) {
      SCOPED_TRACE(p.program + " " + c.target.substr(0, 20));
      const fs::path folder = dir_ / "case";
      fs::remove_all(folder);
      fs::create_directories(folder / "Music");
      fs::copy_file(dir_ / "in.voc", folder / "Src.voc");
      std::ofstream(folder / "LOUD.VOC") << "old";
      const bool ok = c.status == 0;
      // Without the setting's keys a refused target shows that no prompt was reached.
      const std::string keys =
          p.keys.substr(0, p.keys.find('|')) + (ok ? p.keys.substr(p.keys.find('|') + 1) : "");
      const std::string sources = p.program == "vocblend" ? "SRC.VOC src.VOC " : "src.voc ";
      std::string command = "cd case && printf '" + keys + "' | '";
      command += std::string(std::getenv("SUITE_BIN")) + "/" + p.program + "' " + sources;
      command += "'" + c.target + "' 2>err.txt";
      const int status = Shell(command);
      EXPECT_EQ(WEXITSTATUS(status), c.status) << ReadFile(folder / "err.txt");
      const std::string err = ReadFile(folder / "err.txt");
      EXPECT_EQ(err.find("prompt"), std::string::npos) << err;
      EXPECT_NE(err.find(c.told), std::string::npos) << err;
      if (c.written != "LOUD.VOC") {
        EXPECT_EQ(ReadFile(folder / "LOUD.VOC"), "old");
      }
      if (ok) {
        EXPECT_EQ(ReadFile(folder / c.written).substr(0, voc::kVocStart.size()), voc::kVocStart);
      }
      fs::remove(folder / "err.txt");
      std::vector<std::string> left;
      for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        left.push_back(fs::relative(entry.path(), folder).string());
      }
      std::sort(left.begin(), left.end());
      std::vector<std::string> expected = {"LOUD.VOC", "Music", "Src.voc"};
      if (ok && c.written != "LOUD.VOC") expected.push_back(c.written);
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(left, expected);
    }
  }
}

class TargetsRootTest : public TargetsTest {};  // chown and setpriv need root

TEST_F(TargetsRootTest, OtherUsersFilesAndFoldersAsCpLeavesThem) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to make other users' files and drop to nobody";
  const TargetCase cases[] = {
      {"another owner",
       "printf old > T.voc && chown nobody:nogroup T.voc && setfacl -m u:daemon:r T.voc"},
      {"a writable file in a folder nobody may write",
       "printf old > T.voc && chmod 666 T.voc && chmod 555 .", "nobody"},
      {"another user's file in a sticky folder",
       "chmod 1777 . && printf old > T.voc && chmod 666 T.voc && chown daemon T.voc", "nobody"},
      {"a hard link nobody may write beside",
       "chmod 777 . && printf old > T.voc && chmod 666 T.voc && "
       "ln T.voc other.voc && chown daemon T.voc",
       "nobody"},
      {"root's 0644 file in a folder nobody may write",
       "chmod 777 . && printf old > T.voc && chmod 644 T.voc", "nobody", "cp", false,
       "vocgain: Cannot replace T.voc: Access denied (75: Permission denied)\n"},
      {"root's 0640 file in a sticky folder",
       "chmod 1777 . && printf old > T.voc && chmod 640 T.voc", "nobody", "cp", false,
       "vocgain: Cannot replace T.voc: Access denied (75: Permission denied)\n"},
      {"root's 0644 file behind nobody's link",
       "chmod 777 . && printf old > real.voc && ln -s real.voc T.voc && chown -h nobody T.voc",
       "nobody", "cp", false,
       "vocgain: Cannot replace T.voc: Access denied (75: Permission denied)\n"},
  };
  for (const TargetCase& c : cases) Compare(c);
}

}  // namespace
