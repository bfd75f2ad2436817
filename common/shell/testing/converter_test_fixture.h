#pragma once

// Test support for the converters: a scratch directory that is the working directory
// while a test runs, VOC files made in it, and a headless machine to run a program on,
// whose keys reach the program paced as the converters' host paces them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "pc/headless/headless_machine.h"
#include "pc/stop_signal.h"

namespace shell::testing {

using Bytes = std::vector<uint8_t>;

// A single-block VOC file: the 26-byte header, block type 1, BlockLength, TimeConstant,
// PackByte, then `samples` and the terminator 0.
inline Bytes MakeVoc(const Bytes& samples, uint8_t time_constant = 165, uint8_t pack = 0) {
  Bytes file = {'C', 'r', 'e', 'a', 't', 'i', 'v',  'e',  ' ',  'V',  'o',  'i',  'c',
                'e', ' ', 'F', 'i', 'l', 'e', 0x1A, 0x1A, 0x00, 0x0A, 0x01, 0x29, 0x11};
  const uint32_t n = static_cast<uint32_t>(samples.size()) + 2;
  file.push_back(1);
  file.push_back(n & 0xFF);
  file.push_back((n >> 8) & 0xFF);
  file.push_back((n >> 16) & 0xFF);
  file.push_back(time_constant);
  file.push_back(pack);
  file.insert(file.end(), samples.begin(), samples.end());
  file.push_back(0);
  return file;
}

// A file of exactly `length` bytes: a VOC prefix, then samples cycling through every
// value, then the terminator (as far as the length allows).
inline Bytes MakeVocOfLength(size_t length, uint8_t time_constant = 165) {
  Bytes samples(length > 33 ? length - 33 : 0);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 7 + 3);
  Bytes file = MakeVoc(samples, time_constant);
  file.resize(length);
  return file;
}

inline uint32_t BlockLengthOf(const Bytes& file) {
  return file[27] | (file[28] << 8) | (file[29] << 16);
}

// The file a target of the single-block file `file` is on disk: the same when it fits
// one block (BlockLength up to FFFFFFh); otherwise a first block of FFFFFFh, then
// continuation blocks (type 2) of at most 16,777,215 samples, then the final byte.
inline Bytes AsChain(const Bytes& file) {
  constexpr size_t kFull = 0xFFFFFF;
  if (file.size() <= 31 + kFull) return file;
  Bytes chain(file.begin(), file.begin() + 32 + (kFull - 2));
  chain[27] = chain[28] = chain[29] = 0xFF;
  for (size_t at = chain.size(); at < file.size() - 1;) {
    const size_t count = std::min(kFull, file.size() - 1 - at);
    chain.insert(chain.end(), {2, static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                               static_cast<uint8_t>(count >> 16)});
    chain.insert(chain.end(), file.begin() + static_cast<ptrdiff_t>(at),
                 file.begin() + static_cast<ptrdiff_t>(at + count));
    at += count;
  }
  chain.push_back(file.back());
  return chain;
}

class ConverterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() /
           ("converter_test_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    pc::NoteStopSignal(0);
  }
  void TearDown() override {
    pc::NoteStopSignal(0);
    std::filesystem::current_path(old_dir_);
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    std::filesystem::remove_all(dir_);
  }

  static void WriteFile(const std::string& name, const Bytes& bytes) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  static Bytes ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static bool Exists(const std::string& name) { return std::filesystem::exists(name); }

  // Keys that come while the program works: the first once it has done `steps` polls
  // or steps of a polled loop since it took the key before (the pacing sees it a little
  // later, as a real run does), the rest right after it.
  void TypeAfterSteps(long steps, std::string_view keys) {
    machine_.keyboard.TypeAfterNanos(steps * kNanosPerStep, keys);
  }
  // A stop signal that comes once the program has done `steps` more polls or steps.
  void SignalAfterSteps(long steps, int signal) {
    machine_.keyboard.SignalAfterNanos(steps * kNanosPerStep, signal);
  }

  // Screen text of window-relative cells of a window whose 1-based corner is
  // (left, top): its interior cell (c, r) is screen cell (left + c, top + r).
  std::string WindowText(int left, int top, int column, int row, int count) const {
    return machine_.Row(top + row, left + column, count);
  }

  // The last frame the program showed while both its windows were open: the main
  // window's bottom-left frame corner and the title window's top-left one in place (the
  // title window covers the main window's top-left corner).
  const pc::TextScreen& LastFrameWithWindows(int main_left, int main_bottom, int title_left,
                                             int title_top) const {
    const auto& frames = machine_.text.frames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
      if (it->Get(main_left - 1, main_bottom - 1).ch == 0xC8 &&
          it->Get(title_left - 1, title_top - 1).ch == 0xDA) {
        return *it;
      }
    }
    ADD_FAILURE() << "no frame showed both windows";
    return machine_.text;
  }
  // Text of the cells [column, column + count) of a frame's row.
  static std::string FrameText(const pc::TextScreen& frame, int column, int row, int count) {
    std::string text;
    for (int c = column; c < column + count; ++c) text += static_cast<char>(frame.Get(c, row).ch);
    return text;
  }

  static constexpr int64_t kNanosPerStep = pc::headless::HeadlessMachine::kNanosPerStep;
  pc::headless::HeadlessMachine machine_{pc::headless::HeadlessMachine::Keys::kPaced};
  std::filesystem::path dir_;
  std::filesystem::path old_dir_;
};

}  // namespace shell::testing
