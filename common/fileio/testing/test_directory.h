/*
 * SetUp makes a uniquely named directory and moves the whole process into it, so relative names
 * given to WriteFile and ReadFile land there. TearDown goes back to the earlier directory first
 * and then deletes. Because the current directory is shared by the process, tests on this fixture
 * can't run side by side in threads.
 */
#pragma once

// A test fixture that runs each test inside a fresh temporary directory, removed after.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace fileio {

class TestDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "fileio_XXXXXX").string();
    // mkdtemp replaces the six X's in the string's own buffer, so pattern holds the real name
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_);
  }

  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }

  static void WriteFile(const std::string& name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << name;
  }

  static std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path directory_;

 private:
  std::filesystem::path previous_;
};

}  // namespace fileio
