/*
 * Runs SdlCapture on drivers picked through environment variables, so no sound card is needed.
 * ScopedEnv must set them before Open(), because SDL reads them while starting its audio. One test
 * compares the samples with a file it wrote; the other expects a null capture.
 */
#include "pc/sdl/sdl_capture.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pc::sdl {
namespace {

// Sets an environment variable for the life of the test, putting back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // Copied, since setenv may invalidate the string getenv returned; old_ stays empty for an
    // unset variable, which the destructor then unsets.
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SdlCaptureTest, HandsOutEachRecordedSampleOnceInOrderThenTheDeviceSilence) {
  // SDL's disk driver records from a raw file in the format asked for, then gives silence.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("capture_" + std::to_string(getpid()) + ".raw");
  std::vector<uint8_t> recorded(3000);
  // Neighbours differ by 7 modulo 256 (index 36 gives 255, index 37 gives 6), so a lost or
  // repeated sample shows.
  for (size_t i = 0; i < recorded.size(); ++i) recorded[i] = static_cast<uint8_t>(i * 7 + 3);
  {
    // The inner scope closes the stream, flushing every sample before SDL reads the file.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(recorded.data()),
              static_cast<std::streamsize>(recorded.size()));
  }
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv input("SDL_DISKAUDIOFILEIN", file.string());
  {
    std::unique_ptr<SdlCapture> capture = SdlCapture::Open();
    ASSERT_NE(capture, nullptr);
    std::vector<uint8_t> got;
    for (size_t i = 0; i < recorded.size(); ++i) got.push_back(capture->Next());
    EXPECT_EQ(got, recorded);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(capture->Next(), 128) << i;
    EXPECT_EQ(capture->dropped(), 0u);
  }
  std::filesystem::remove(file);
}

TEST(SdlCaptureTest, NoAudioMeansNoCapture) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
  EXPECT_EQ(SdlCapture::Open(), nullptr);
}

}  // namespace
}  // namespace pc::sdl
