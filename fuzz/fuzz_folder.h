#pragma once

// A scratch folder for one fuzz input: made fresh, the working directory while the input
// runs, and removed with everything in it afterwards.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;

class FuzzFolder {
 public:
  FuzzFolder() : old_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "voc_fuzz_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Die("mkdtemp");
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~FuzzFolder() {
    std::filesystem::current_path(old_);
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;

  static void Write(const std::string& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) Die("writing " + name);
  }
  // In one read: a byte at a time through an iterator would cost more than the run.
  static Bytes Read(const std::string& name) {
    std::error_code error;
    const auto size = std::filesystem::file_size(name, error);
    if (error) return {};
    Bytes bytes(static_cast<size_t>(size));
    std::ifstream in(name, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
  }

  // A broken property of the code under test: libFuzzer keeps the input as a crash.
  [[noreturn]] static void Die(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
  }

 private:
  std::filesystem::path old_;
  std::filesystem::path path_;
};

}  // namespace fuzz
