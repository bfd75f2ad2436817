/*
 * Checks the VOC helpers: the rate and length arithmetic on plain values, reading and patching on
 * real files in a temporary directory. Write makes a file, Patch opens it by name, calls
 * PatchBlockLength and closes it, and Read then fetches the bytes again, so the tests see what was
 * stored. The size limit is tried from both sides: the longest file that fits, and one byte more,
 * which has to stay as it was.
 */
#include "common/voc/voc.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace voc {
namespace {

namespace fs = std::filesystem;

class VocFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at once apart. Tests within one program share
    // the name, which works because TearDown removes the directory before the next SetUp.
    dir_ = fs::temp_directory_path() / ("voc_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = (dir_ / name).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is opened again.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  static std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Patches the file through a handle of its own, as a run patches its target.
  static int Patch(const std::string& path, std::optional<uint8_t> time_constant = {}) {
    const fileio::FileHandle file = fileio::FileOpen(path);
    const int error = PatchBlockLength(file, time_constant);
    fileio::FileClose(file);
    return error;
  }

  fs::path dir_;
};

TEST(RateFromTimeConstantTest, RoundsHalfToEvenAndShowsTheTrueRateAbove225) {
  // 1000000 / 128 is 7812.5, which goes to the even 7812. 225 gives 32258, the last rate to fit a
  // signed 16-bit number; 226 gives 33333, and 255 divides by 1.
  const struct {
    uint8_t time_constant;
    int32_t rate;
  } cases[] = {{128, 7812},  {131, 8000},  {0, 3906},     {212, 22727},
               {225, 32258}, {226, 33333}, {255, 1000000}};
  for (const auto& c : cases) {
    EXPECT_EQ(RateFromTimeConstant(c.time_constant), c.rate) << int{c.time_constant};
  }
}

TEST(BlockLengthBytesTest, LowByteFirst) {
  EXPECT_EQ(BlockLengthBytes(10), (std::array<uint8_t, 3>{0x0A, 0x00, 0x00}));
  // 70000 is 0x011170.
  EXPECT_EQ(BlockLengthBytes(70000), (std::array<uint8_t, 3>{0x70, 0x11, 0x01}));
  EXPECT_EQ(BlockLengthBytes(0xFFFFFF), (std::array<uint8_t, 3>{0xFF, 0xFF, 0xFF}));
}

TEST_F(VocFileTest, ReadVocPrefixFillsWhatAShortFileLacksWithSilence) {
  std::vector<uint8_t> bytes(20, 7);
  const std::string path = Write("SHORT.VOC", bytes);
  const fileio::FileHandle file = fileio::FileOpen(path, fileio::Access::kRead);
  const VocPrefix prefix = ReadVocPrefix(file);
  // ReadVocPrefix returns no error itself, so FileError is asked before FileClose makes a further
  // file call.
  EXPECT_EQ(fileio::FileError(), fileio::kShortRead);
  fileio::FileClose(file);
  for (int i = 0; i < kPrefixSize; ++i) EXPECT_EQ(prefix[i], i < 20 ? 7 : 128) << i;
  EXPECT_TRUE(IsPacked(prefix));  // the PackByte of a short file reads as 128
}

TEST_F(VocFileTest, PatchBlockLengthWritesLengthAndOptionalTimeConstant) {
  // A target of L = 32 + s + 1 bytes gets BlockLength s + 2.
  std::vector<uint8_t> bytes(32 + 1000 + 1, 0x55);
  const std::string path = Write("T.VOC", bytes);
  ASSERT_EQ(Patch(path), 0);
  std::vector<uint8_t> patched = Read(path);
  ASSERT_EQ(patched.size(), bytes.size());
  // 1033 - 31 = 1002, stored as 234 and 3, since 3 * 256 + 234 = 1002.
  EXPECT_EQ(patched[27], 1002 % 256);
  EXPECT_EQ(patched[28], 1002 / 256);
  EXPECT_EQ(patched[29], 0);
  EXPECT_EQ(patched[30], 0x55);  // no TimeConstant given: untouched

  ASSERT_EQ(Patch(path, 127), 0);
  patched = Read(path);
  EXPECT_EQ(patched[30], 127);
  EXPECT_EQ(patched[31], 0x55);
  EXPECT_EQ(std::vector<uint8_t>(patched.begin() + 32, patched.end()),
            std::vector<uint8_t>(bytes.begin() + 32, bytes.end()));
}

TEST_F(VocFileTest, PatchBlockLengthNeverWritesAWrappedLength) {
  const std::string fits = Write("FITS.VOC", std::vector<uint8_t>(32, 0x55));
  // kMaxFileLength is 16777246; less 31 that is 16777215 = 0xFFFFFF, the largest 24-bit value. One
  // byte more would need 2^24, whose low three bytes are 0.
  fs::resize_file(fits, kMaxFileLength);
  ASSERT_EQ(Patch(fits), 0);
  const std::vector<uint8_t> patched = Read(fits);
  EXPECT_EQ(std::vector<uint8_t>(patched.begin() + 27, patched.begin() + 30),
            (std::vector<uint8_t>{0xFF, 0xFF, 0xFF}));

  const std::string too_long = Write("LONG.VOC", std::vector<uint8_t>(32, 0x55));
  fs::resize_file(too_long, kMaxFileLength + 1);
  EXPECT_EQ(Patch(too_long, 2), kLengthTooLarge);
  const std::vector<uint8_t> after = Read(too_long);
  EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 32),
            std::vector<uint8_t>(32, 0x55));
  EXPECT_FALSE(LengthFits(kMaxFileLength + 1));
}

TEST_F(VocFileTest, PatchBlockLengthReportsAFailedLength) {
  // The length is asked for first, so its error comes back before the seek or the write is tried.
  EXPECT_EQ(PatchBlockLength(fileio::kNoFile), fileio::kBadHandle);
}

TEST(RecognizeTest, TellsTheThreeKindsByTheirFirstFiveBytes) {
  auto make = [](std::vector<uint8_t> head) {
    std::array<uint8_t, kRecognitionSize> first;
    first.fill(' ');
    // The copy does not check the size, so a head may have at most 16 bytes; the rest stay blank.
    std::copy(head.begin(), head.end(), first.begin());
    return first;
  };
  // CreatX still counts as Sound Blaster because only five bytes are compared, while a changed
  // fifth byte or a lower-case c makes the file unknown.
  const struct {
    std::vector<uint8_t> head;
    SoundKind kind;
    int offset;
    std::string_view heading;
  } cases[] = {
      {{'C', 'r', 'e', 'a', 't', 'i', 'v', 'e'},
       SoundKind::kSoundBlaster,
       32,
       "Graphing Sound Blaster File:"},
      {{'C', 'r', 'e', 'a', 't', 'X'},
       SoundKind::kSoundBlaster,
       32,
       "Graphing Sound Blaster File:"},
      {{0xFF, 0x55, 0xFF, 0xAA, 0xFF}, SoundKind::kCovox, 16, "  Graphing Covox Sound File:"},
      {{0xFF, 0x55, 0xFF, 0xAA, 0xFE}, SoundKind::kUnknown, 16, "Graphing Unknown Sound File:"},
      {{'c', 'r', 'e', 'a', 't'}, SoundKind::kUnknown, 16, "Graphing Unknown Sound File:"},
  };
  for (const auto& c : cases) {
    const auto first = make(c.head);
    const Recognition r = Recognize(first);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.data_offset, c.offset);
    EXPECT_EQ(r.heading, c.heading);
  }
}

}  // namespace
}  // namespace voc
