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
  };
  for (const auto& c : cases) EXPECT_EQ(kit.FileExists(c.name), c.result) << c.name;

  // At most 63 characters; a longer name is refused, whether or not it exists.
  ASSERT_LT(base.size(), 50u);
  const std::string padding = std::string(63 - base.size() - 4, 'A');
  std::ofstream(base + padding + ".VOC") << "x";
  std::ofstream(base + padding + "A.VOC") << "x";
  ASSERT_EQ((base + padding + ".VOC").size(), 63u);
  EXPECT_EQ(kit.FileExists(base + padding + ".VOC"), kExistsFile);
  EXPECT_EQ(kit.FileExists(base + padding + "A.VOC"), -fileio::kBadName);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kit
