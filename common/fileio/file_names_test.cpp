/*
 * Checks how file names given in any case are matched to entries on disk, and how opening,
 * creating, telling a name's kind and comparing two names rest on that match. The fixture writes
 * the same small tree before each test, and the tests then add links, a pipe or new files to it.
 * Relative names and names built from directory_ reach the same entries. Two entries differ only
 * in case, so the tests need a case-sensitive file system.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "common/fileio/file_access.h"
#include "common/fileio/test_directory.h"

namespace fileio {
namespace {

namespace fs = std::filesystem;

class FileNamesTest : public TestDirectory {
 protected:
  void SetUp() override {
    // The base class is set up first, since the relative names below must land in its directory.
    TestDirectory::SetUp();
    WriteFile("SONG.VOC", "song");
    WriteFile("exact.voc", "lower");
    // With this pair on disk each exact spelling must select its own file, while a mixed one such
    // as "Exact.Voc" has to settle on one of them.
    WriteFile("EXACT.VOC", "upper");
    fs::create_directories("Music/Old");
    WriteFile("Music/Track.voc", "track");
    WriteFile("Music/Old/Take.VOC", "take");
  }
};

TEST_F(FileNamesTest, ComponentsMatchWithoutRegardToCaseExactFirst) {
  struct Case {
    std::string given;
    std::string resolved;
  };
  const Case cases[] = {
      {"song.voc", "SONG.VOC"},
      {"SONG.VOC", "SONG.VOC"},
      {"exact.voc", "exact.voc"},
      {"EXACT.VOC", "EXACT.VOC"},
      {"Exact.Voc", "EXACT.VOC"},  // of two case variants, the first in byte order
      {"MUSIC/TRACK.VOC", "Music/Track.voc"},
      {"music/old/take.voc", "Music/Old/Take.VOC"},
      {"MUSIC//OLD/", "Music//Old/"},
      {"./music/../song.voc", "./Music/../SONG.VOC"},
      {"music/new.voc", "Music/new.voc"},    // a new file keeps the name it is given
      {"NOPE/track.voc", "NOPE/track.voc"},  // nothing under a missing directory
      {"song.voc/x", "SONG.VOC/x"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveName(c.given), c.resolved) << c.given;
  // Only the last two components differ in case from the disk; those of directory_ must come back
  // unchanged.
  const std::string absolute = directory_.string() + "/MUSIC/track.VOC";
  EXPECT_EQ(ResolveName(absolute), directory_.string() + "/Music/Track.voc");
}

TEST_F(FileNamesTest, OperationsUseTheMatchedName) {
  const FileHandle handle = FileOpen("music/track.voc", Access::kRead);
  // ASSERT ends the test on a failed open, so FileRead is not called with a bad handle.
  ASSERT_GE(handle, 5);
  std::array<uint8_t, 5> buffer{};
  FileRead(handle, buffer);
  EXPECT_EQ(FileError(), 0);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "track");
  FileClose(handle);

  FileCreate("song.voc");  // truncates SONG.VOC, makes no second entry
  EXPECT_EQ(FileError(), 0);
  // The size falls from the four bytes of "song" to 0, which shows that the existing entry was
  // emptied.
  EXPECT_EQ(fs::file_size("SONG.VOC"), 0u);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(".")) ++entries;
  EXPECT_EQ(entries, 4);  // SONG.VOC, exact.voc, EXACT.VOC, Music

  FileCreate("MUSIC/NEW.VOC");
  EXPECT_EQ(FileError(), 0);
  EXPECT_TRUE(fs::is_regular_file("Music/NEW.VOC"));
}

TEST_F(FileNamesTest, KindFollowsLinksAndCountsOnlyRegularFiles) {
  fs::create_symlink("SONG.VOC", "LINK.VOC");
  fs::create_directory_symlink("Music", "TUNES");
  // The link itself exists but leads nowhere, so its kind must be kNone, like that of a missing
  // name.
  fs::create_symlink("MISSING.VOC", "DANGLING.VOC");
  ASSERT_EQ(mkfifo("PIPE", 0644), 0);
  struct Case {
    std::string name;
    NameKind kind;
  };
  const Case cases[] = {
      {"song.voc", NameKind::kFile},        {"LINK.VOC", NameKind::kFile},
      {"music", NameKind::kDirectory},      {"tunes", NameKind::kDirectory},
      {"tunes/track.voc", NameKind::kFile}, {"PIPE", NameKind::kOther},
      {"/dev/null", NameKind::kOther},      {"DANGLING.VOC", NameKind::kNone},
      {"MISSING.VOC", NameKind::kNone},     {"", NameKind::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(KindOfName(c.name), c.kind) << c.name;
}

TEST_F(FileNamesTest, SameFileInAnySpelling) {
  fs::create_symlink("SONG.VOC", "LINK.VOC");
  fs::create_hard_link("SONG.VOC", "HARD.VOC");
  // The same bytes as SONG.VOC in a separate file: equal content must not count as the same file.
  WriteFile("COPY.VOC", "song");
  const std::string absolute = directory_.string() + "/song.voc";
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  const Case cases[] = {
      {"SONG.VOC", "song.voc", true},     {"./SONG.VOC", "SONG.VOC", true},
      {"song.voc", "link.voc", true},     {"HARD.VOC", "song.voc", true},
      {absolute, "Song.Voc", true},       {"music/../song.voc", "SONG.VOC", true},
      {"COPY.VOC", "SONG.VOC", false},    {"exact.voc", "EXACT.VOC", false},
      {"SONG.VOC", "MISSING.VOC", false}, {"MISSING.VOC", "MISSING.VOC", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SameFile(c.a, c.b), c.same) << c.a << " " << c.b;
}

}  // namespace
}  // namespace fileio
