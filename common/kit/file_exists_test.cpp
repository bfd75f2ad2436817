/*
 * Builds one directory with a regular file, two links, a subdirectory, a pipe and a pair of names
 * differing only in case, then checks Kit::FileExists against a table of names and expected codes.
 * A second part checks long paths and names the kit must refuse. The process id in the directory's
 * name keeps parallel runs apart.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/fileio/file_access.h"
#include "common/kit/kit.h"
#include "pc/headless/headless_machine.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

TEST(FileExistsTest, WhatANameIs) {
  const fs::path dir = fs::temp_directory_path() / ("kit_exists_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "Music");
  std::ofstream(dir / "SONG.VOC") << "x";
  fs::create_symlink(dir / "SONG.VOC", dir / "LINK.VOC");
  fs::create_symlink(dir / "NOWHERE", dir / "DANGLING");
  // This pair needs a file system that tells case apart; on another the second line would rewrite
  // the first file and no name would be ambiguous.
  std::ofstream(dir / "Speech.voc") << "x";
  std::ofstream(dir / "speech.VOC") << "x";
  ASSERT_EQ(mkfifo((dir / "PIPE").c_str(), 0600), 0);
  const std::string base = dir.string() + "/";

  pc::headless::HeadlessMachine hm;
  Kit kit(hm.machine());
  const struct {
    std::string name;
    int result;
  } cases[] = {
      {base + "SONG.VOC", kExistsFile},
      {base + "song.voc", kExistsFile},  // names match in any case
      {base + "LINK.VOC", kExistsFile},  // a link counts as what it reaches
      {base + "Music", kExistsDirectory},
      {base + "MUSIC", kExistsDirectory},
      {base + "NOSUCH.VOC", kExistsNone},
      {base + "DANGLING", kExistsNone},
      {base + "PIPE", kExistsNone},  // only regular files are files
      {base + "SONG.VOC/X", kExistsNone},
      {"", kExistsNone},
      {base + "speech.voc", -fileio::kAmbiguousName},  // two variants, neither exact nor folded
      {base + "Speech.voc", kExistsFile},
  };
  for (const auto& c : cases) EXPECT_EQ(kit.FileExists(c.name), c.result) << c.name;

  // Names as long as the system takes: a 200-character path, one of exactly 64.
  const std::string folder = "a folder with a long name for a realistic music collection/";
  fs::create_directories(base + folder + folder);
  // With a base of 30 characters and a folder of 59, the padding is 200 - 30 - 118 - 4 = 48
  // letters, and the extension brings the path to 200.
  const std::string deep =
      base + folder + folder + std::string(200 - base.size() - 2 * folder.size() - 4, 'S');
  std::ofstream(deep + ".VOC") << "x";
  ASSERT_EQ((deep + ".VOC").size(), 200u);
  EXPECT_EQ(kit.FileExists(deep + ".voc"), kExistsFile);
  // The subtraction below is unsigned and would wrap for a long base.
  ASSERT_LT(base.size(), 50u);
  const std::string sixty_four = base + std::string(64 - base.size() - 4, 'A') + ".VOC";
  std::ofstream(sixty_four) << "x";
  EXPECT_EQ(kit.FileExists(sixty_four), kExistsFile);
  // One character more than Linux's PATH_MAX of 4096.
  EXPECT_EQ(kit.FileExists(std::string(4097, 'A')), -fileio::kBadName);
  // The explicit length of 10 keeps the NUL and the X in the string; without it the name would end
  // at SONG.VOC.
  EXPECT_EQ(kit.FileExists(std::string("SONG.VOC\0X", 10)), -fileio::kBadName);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kit
