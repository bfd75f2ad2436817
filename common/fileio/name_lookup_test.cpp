/*
 * Checks the name lookup against real folders: which entry a name selects, what path and
 * candidates come back, and how many system calls that takes. MakeEntries turns short strings into
 * files, folders and links, and the table tests that change folder do so once per row, so that the
 * entries of one row cannot match the names of another. Later tests go through the file
 * operations, KindOfName and SameFile, which must act on the entry the lookup selects and refuse
 * an ambiguous name. Many rows hold names that differ only in case and need a case-sensitive file
 * system.
 */
#include "common/fileio/name_lookup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fileio/file_access.h"
#include "common/fileio/testing/syscall_faults.h"
#include "common/fileio/testing/test_directory.h"

namespace fileio {
namespace {

namespace fs = std::filesystem;
using Status = NameLookup::Status;

class FileNamesTest : public TestDirectory {
 protected:
  // Makes the entries of a folder: "NAME" a file holding its own name, "NAME/" a
  // directory, "NAME->TARGET" a symbolic link, "NAME=TARGET" a hard link.
  static void MakeEntries(const std::vector<std::string>& entries) {
    // Entries are made in the order listed, so the target of a hard link must come before it; a
    // symbolic link may name something made later or never.
    for (const std::string& entry : entries) {
      if (const size_t arrow = entry.find("->"); arrow != std::string::npos) {
        // The target is the first argument and the link the second, the reverse of their order in
        // the entry string.
        fs::create_symlink(entry.substr(arrow + 2), entry.substr(0, arrow));
      } else if (const size_t equals = entry.find('='); equals != std::string::npos) {
        fs::create_hard_link(entry.substr(equals + 1), entry.substr(0, equals));
      } else if (entry.back() == '/') {
        fs::create_directories(entry);
      } else {
        // A bare name has an empty parent path, for which "." stands in; it exists already, so
        // nothing is made.
        fs::create_directories(
            fs::path(entry).parent_path().empty() ? fs::path(".") : fs::path(entry).parent_path());
        // Each file holds its own name, so reading it back tells which of several case variants an
        // operation reached.
        WriteFile(entry, entry);
      }
    }
  }
};

TEST_F(FileNamesTest, LookUpMatchesExactThenFoldedThenTheOneVariant) {
  const std::vector<std::string> three = {"Take1.voc", "TAKE1.VOC", "take1.voc"};
  // No entry here is spelled SPEECH.VOC, so the folded step finds nothing and "speech.voc" is left
  // with two equal candidates. Adding that spelling, as a later row does, settles the match.
  const std::vector<std::string> two = {"Speech.voc", "speech.VOC"};
  // For "Data/A.voc" the folded folder DATA is taken, then neither A.voc nor A.VOC exists in it
  // and the listing finds a.voc. For "data/b.voc" the exact folder data wins, and the search does
  // not go back to try DATA.
  const std::vector<std::string> folders = {"data/a.voc", "DATA/a.voc", "DATA/b.voc"};
  const std::vector<std::string> links = {"a.voc", "A.VOC", "LINK.VOC->a.voc", "hard.voc=a.voc",
                                          "Hard.Voc"};
  // TUNES is a link to a folder: the path keeps the link's own name, as in "TUNES/Track.voc", and
  // does not change to Music.
  const std::vector<std::string> tree = {"Music/Old/Take.VOC", "Music/Track.voc", "TUNES->Music"};
  struct Case {
    std::vector<std::string> entries;
    std::string given;
    Status status;
    std::string path;
    std::vector<std::string> candidates;
  };
  // Candidates name the component that was ambiguous, not the whole path: "data/x.voc" lists the
  // folders "Data" and "dATA". Upper-case letters come before lower-case ones in byte order, hence
  // that sequence.
  const Case cases[] = {
      {three, "take1.voc", Status::kFound, "take1.voc", {}},
      {three, "TAKE1.VOC", Status::kFound, "TAKE1.VOC", {}},
      {three, "Take1.voc", Status::kFound, "Take1.voc", {}},
      {three, "tAkE1.voc", Status::kFound, "TAKE1.VOC", {}},  // the folded spelling exists
      {{"Take1.voc"}, "TAKE1.VOC", Status::kFound, "Take1.voc", {}},
      {two, "SPEECH.voc", Status::kAmbiguous, "SPEECH.voc", {"Speech.voc", "speech.VOC"}},
      {two, "speech.voc", Status::kAmbiguous, "speech.voc", {"Speech.voc", "speech.VOC"}},
      {two, "Speech.voc", Status::kFound, "Speech.voc", {}},
      {{"Speech.voc", "speech.VOC", "SPEECH.VOC"}, "speech.voc", Status::kFound, "SPEECH.VOC", {}},
      {two, "new.voc", Status::kNew, "new.voc", {}},
      // Directories by the same rule.
      {folders, "data/a.voc", Status::kFound, "data/a.voc", {}},
      {folders, "DATA/a.voc", Status::kFound, "DATA/a.voc", {}},
      {folders, "Data/A.voc", Status::kFound, "DATA/a.voc", {}},
      {folders, "data/b.voc", Status::kNew, "data/b.voc", {}},  // not DATA/b.voc
      {{"Data/", "dATA/"}, "data/x.voc", Status::kAmbiguous, "data/x.voc", {"Data", "dATA"}},
      {{"Data/", "dATA/"}, "DATA/x.voc", Status::kAmbiguous, "DATA/x.voc", {"Data", "dATA"}},
      {{"Data/", "dATA/", "DATA/"}, "data/x.voc", Status::kNew, "DATA/x.voc", {}},
      // Links are entries like any other.
      {links, "link.voc", Status::kFound, "LINK.VOC", {}},
      {links, "a.voc", Status::kFound, "a.voc", {}},
      {links, "A.voc", Status::kFound, "A.VOC", {}},
      {links, "HARD.VOC", Status::kAmbiguous, "HARD.VOC", {"Hard.Voc", "hard.voc"}},
      {links, "hard.voc", Status::kFound, "hard.voc", {}},
      {tree, "tunes/track.voc", Status::kFound, "TUNES/Track.voc", {}},
      // New names and missing directories.
      {{"MUSIC/"}, "Music/new.voc", Status::kNew, "MUSIC/new.voc", {}},
      {{"MUSIC/"}, "Music/New/", Status::kNew, "MUSIC/New/", {}},
      {{"MUSIC/"}, "nodir/x.voc", Status::kNoDirectory, "nodir/x.voc", {}},
      {{"MUSIC/"}, "music/nodir/x.voc", Status::kNoDirectory, "MUSIC/nodir/x.voc", {}},
      {{"a.voc"}, "A.VOC/x", Status::kNoDirectory, "a.voc/x", {}},  // a file is no directory
      // ".", ".." and empty components pass through.
      {tree, "MUSIC//OLD/", Status::kFound, "Music//Old/", {}},
      {tree, "./music/../music/old/take.voc", Status::kFound, "./Music/../Music/Old/Take.VOC", {}},
      {tree, "music/./nodir/..", Status::kNoDirectory, "Music/./nodir/..", {}},
      {{}, "", Status::kNew, "", {}},
  };
  int row = 0;
  for (const Case& c : cases) {
    const std::string folder = "row" + std::to_string(row++);
    fs::create_directory(folder);
    fs::current_path(folder);
    MakeEntries(c.entries);
    const NameLookup lookup = LookUpName(c.given);
    // EXPECT lets a failed row go on to the step back to the parent folder, so the rows after it
    // still start in the right place.
    EXPECT_EQ(lookup.status, c.status) << folder << " " << c.given;
    EXPECT_EQ(lookup.path, c.path) << folder << " " << c.given;
    EXPECT_EQ(lookup.candidates, c.candidates) << folder << " " << c.given;
    fs::current_path("..");
  }
}

// A target's folders are found as sources are; its own name is the entry spelled as
// given, so a case variant is never what it replaces, and a new name costs no listing.
TEST_F(FileNamesTest, ATargetIsItsExactNameInFoldersFoundIgnoringCase) {
  // Each name has one spelling on disk, so a target that differs from it only in case must come
  // back as kNew.
  const std::vector<std::string> loud = {"LOUD.VOC", "Music/Take.voc", "DATA/"};
  struct Case {
    std::vector<std::string> entries;
    std::string given;
    Status status;
    std::string path;
    int listings;
  };
  // For "music/take.voc" the folder is neither music nor MUSIC, so one listing finds Music;
  // take.voc is then looked at only as spelled, without a second listing. For "data/new.voc" the
  // folded DATA exists and no listing is needed. In the ambiguous row the path is "data/", since
  // the search ends before the file name is added.
  const Case cases[] = {
      {loud, "loud.voc", Status::kNew, "loud.voc", 0},
      {loud, "LOUD.VOC", Status::kFound, "LOUD.VOC", 0},
      {loud, "music/take.voc", Status::kNew, "Music/take.voc", 1},
      {loud, "Music/Take.voc", Status::kFound, "Music/Take.voc", 0},
      {loud, "data/new.voc", Status::kNew, "DATA/new.voc", 0},  // the folded spelling
      {loud, "nodir/x.voc", Status::kNoDirectory, "nodir/x.voc", 1},
      {{"Data/", "dATA/"}, "data/x.voc", Status::kAmbiguous, "data/", 1},
      {loud, "./Music/", Status::kFound, "./Music/", 0},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    const std::string folder = "row" + std::to_string(row++);
    fs::create_directory(folder);
    fs::current_path(folder);
    MakeEntries(c.entries);
    SyscallFaults faults;
    // Declared outside the inner block so that the result outlives the counting, which covers the
    // lookup alone.
    NameLookup lookup;
    {
      ScopedSyscallFaults installed(faults);
      lookup = LookUpTarget(c.given);
    }
    EXPECT_EQ(lookup.status, c.status);
    EXPECT_EQ(lookup.path, c.path);
    EXPECT_EQ(faults.Count(Syscall::kDirectory), c.listings);
    fs::current_path("..");
  }
}

// The leading slash is copied and the components of the base exist as given, so only the last two
// need a search.
TEST_F(FileNamesTest, AbsoluteNamesResolveEveryComponent) {
  MakeEntries({"Music/Track.voc"});
  const std::string base = directory_.string();
  const NameLookup lookup = LookUpName(base + "/MUSIC/track.VOC");
  EXPECT_EQ(lookup.status, Status::kFound);
  EXPECT_EQ(lookup.path, base + "/Music/Track.voc");
  // The folder takes its spelling from the disk, while the missing last component keeps the one
  // given.
  EXPECT_EQ(LookUpName(base + "/music/NEW.voc").path, base + "/Music/NEW.voc");
}

TEST_F(FileNamesTest, ANameThatExistsAsGivenCostsOneLstat) {
  MakeEntries({"Music/Track.voc", "MUSIC.VOC"});
  struct Case {
    std::string given;
    int stats;
    int listings;
  };
  // "music/track.voc" takes lstats of the whole name, music, MUSIC, Music/track.voc and
  // Music/TRACK.VOC, which makes five, and lists the working directory and Music. "music.voc"
  // takes two because the failed first look also serves as the exact step.
  const Case cases[] = {
      {"Music/Track.voc", 1, 0},
      {"music.voc", 2, 0},        // as given, then the folded spelling
      {"music/track.voc", 5, 2},  // as given, then per component: exact, folded, listing
  };
  for (const Case& c : cases) {
    // A new object for each row starts its counts at zero.
    SyscallFaults faults;
    ScopedSyscallFaults installed(faults);
    EXPECT_EQ(LookUpName(c.given).status, Status::kFound) << c.given;
    EXPECT_EQ(faults.Count(Syscall::kStat), c.stats) << c.given;
    EXPECT_EQ(faults.Count(Syscall::kDirectory), c.listings) << c.given;
  }
}

TEST_F(FileNamesTest, OperationsActOnTheMatchedEntryAndRefuseAmbiguousNames) {
  MakeEntries({"Take1.voc", "TAKE1.VOC", "take1.voc", "Speech.voc", "speech.VOC", "Music/"});
  // Only this file may become empty; its two case variants must still hold their own names.
  FileCreate("take1.voc");  // the exact spelling, not a case variant
  EXPECT_EQ(FileError(), 0);
  EXPECT_EQ(ReadFile("take1.voc"), "");
  EXPECT_EQ(ReadFile("Take1.voc"), "Take1.voc");
  EXPECT_EQ(ReadFile("TAKE1.VOC"), "TAKE1.VOC");

  // This spelling is not on disk, but its folded form TAKE1.VOC is, so the three variants are not
  // ambiguous.
  const FileHandle handle = FileOpen("tAkE1.VOC", Access::kRead);
  ASSERT_GE(handle, 5);
  std::array<uint8_t, 9> buffer{};
  FileRead(handle, buffer);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "TAKE1.VOC");
  FileClose(handle);

  // Removes the folded entry. From here on the same spelling would be ambiguous between Take1.voc
  // and take1.voc, so the checks below use exact names.
  FileDelete("tAkE1.voc");
  EXPECT_EQ(FileError(), 0);
  EXPECT_FALSE(fs::exists("TAKE1.VOC"));
  EXPECT_TRUE(fs::exists("Take1.voc"));
  EXPECT_TRUE(fs::exists("take1.voc"));

  // An ambiguous name changes nothing.
  EXPECT_EQ(FileOpen("SPEECH.VOC", Access::kRead), kNoFile);
  EXPECT_EQ(FileError(), kAmbiguousName);
  // Creating must not settle the ambiguity by adding a third entry under the folded spelling,
  // which would also change what later lookups find.
  FileCreate("SPEECH.VOC");
  EXPECT_EQ(FileError(), kAmbiguousName);
  FileDelete("speech.voc");
  EXPECT_EQ(FileError(), kAmbiguousName);
  EXPECT_EQ(ReadFile("Speech.voc"), "Speech.voc");
  EXPECT_EQ(ReadFile("speech.VOC"), "speech.VOC");
  EXPECT_FALSE(fs::exists("SPEECH.VOC"));
  EXPECT_EQ(ErrorText(kAmbiguousName), "Name matches several files");

  FileCreate("MUSIC/New.voc");  // a new file takes the spelling given
  EXPECT_EQ(FileError(), 0);
  EXPECT_TRUE(fs::is_regular_file("Music/New.voc"));
  // KindOfName has no answer for ambiguity: the name counts as nothing, although two files match
  // it.
  EXPECT_EQ(KindOfName("speech.voc"), NameKind::kNone);
}

TEST_F(FileNamesTest, KindFollowsLinksAndCountsOnlyRegularFiles) {
  // The links cover both ways to a kind: "LINK.VOC" exists as given and lstat reports a link,
  // while "tunes" is found by components and has no mode. Both need stat to reach the target.
  MakeEntries({"SONG.VOC", "Music/Track.voc", "LINK.VOC->SONG.VOC", "TUNES->Music",
               "DANGLING.VOC->MISSING.VOC"});
  ASSERT_EQ(mkfifo("PIPE", 0644), 0);
  struct Case {
    std::string name;
    NameKind kind;
  };
  // In the last row the length 10 is given explicitly, because a string built from the literal
  // alone would stop at the byte 0 and be plain SONG.VOC.
  const Case cases[] = {
      {"song.voc", NameKind::kFile},
      {"LINK.VOC", NameKind::kFile},
      {"music", NameKind::kDirectory},
      {"tunes", NameKind::kDirectory},
      {"tunes/track.voc", NameKind::kFile},
      {"PIPE", NameKind::kOther},
      {"/dev/null", NameKind::kOther},
      {"DANGLING.VOC", NameKind::kNone},
      {"MISSING.VOC", NameKind::kNone},
      {"", NameKind::kNone},
      {std::string("SONG.VOC\0X", 10), NameKind::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(KindOfName(c.name), c.kind) << c.name;
}

TEST_F(FileNamesTest, SameFileComparesTheEntriesTheNamesMatch) {
  // The source a.voc beside an unrelated A.VOC, and links of every kind to a.voc.
  MakeEntries({"a.voc", "A.VOC", "LINK.VOC->a.voc", "HARD.VOC=a.voc", "COPY.VOC", "Speech.voc",
               "speech.VOC"});
  // The descriptor must stay open until the loop is done, since its entry under /proc/self/fd
  // lasts only as long.
  const int fd = ::open("a.voc", O_RDONLY);
  ASSERT_GE(fd, 0);
  const std::string through_fd = "/proc/self/fd/" + std::to_string(fd);
  const std::string absolute = directory_.string() + "/a.voc";
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  // "LINK.VOC" leads to a.voc, so it differs from A.VOC even though the two names are equal
  // without regard to case. "hard.voc" matches HARD.VOC, which shares its inode with a.voc.
  // "COPY.VOC" and "copy.voc" select one entry.
  const Case cases[] = {
      {"link.voc", "a.voc", true},           {"hard.voc", "a.voc", true},
      {through_fd, "a.voc", true},           {absolute, "./a.voc", true},
      {"LINK.VOC", "A.VOC", false},          {"hard.voc", "A.voc", false},
      {through_fd, "A.VOC", false},          {"COPY.VOC", "copy.voc", true},
      {"speech.voc", "Speech.voc", false},  // an ambiguous name is no file
      {"MISSING.VOC", "MISSING.VOC", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SameFile(c.a, c.b), c.same) << c.a << " " << c.b;
  ::close(fd);
}

}  // namespace
}  // namespace fileio
