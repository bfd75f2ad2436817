// The window's scaler on the viewers' pictures at 3840 x 2160 (a 2880 x 2160 picture, its
// repeated rows shared as the X server copies them): the time of one frame of LIVETRACE's
// sweep (a 440 Hz trace about 260 columns further on, or starting afresh after the right
// edge) and of VOCVIEW's NonStop (a new page of bars every frame), in either mode.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "pc/sdl/sdl_window_scaler.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 350;
constexpr int kBackground = 3;
constexpr int kTrace = 4;

pc::sdl::FrameColours Colours() {
  pc::sdl::FrameColours colours{};
  colours[kBackground] = 0x00AAAA;
  colours[kTrace] = 0xAA0000;
  colours[15] = 0xFFFFFF;
  return colours;
}

// A bar from row v to row 256 - v in column c, and the white zero line's point.
void Bar(std::vector<uint8_t>& frame, int c, int v) {
  for (int y = std::min(v, 256 - v); y <= std::max(v, 256 - v); ++y) frame[y * kWidth + c] = kTrace;
  frame[128 * kWidth + c] = 15;
}
int Sample(long n) { return 128 + static_cast<int>(std::lround(100 * std::sin(n * 0.25))); }

// Frames of a sweep: each about 260 columns of bars on from the last.
std::vector<std::vector<uint8_t>> SweepFrames() {
  std::vector<std::vector<uint8_t>> frames;
  std::vector<uint8_t> frame(kWidth * kHeight, kBackground);
  long sample = 0;
  int column = 0;
  for (int f = 0; f < 60; ++f) {
    for (int step = 0; step < 262; ++step, ++sample) {
      if (column == kWidth) {
        std::fill(frame.begin(), frame.begin() + 260 * kWidth, kBackground);
        column = 0;
      }
      Bar(frame, column++, Sample(sample));
    }
    frames.push_back(frame);
  }
  return frames;
}

// Frames of pages: every column's bar, the wave a little further on each page.
std::vector<std::vector<uint8_t>> PageFrames() {
  std::vector<std::vector<uint8_t>> frames;
  for (int f = 0; f < 60; ++f) {
    std::vector<uint8_t> frame(kWidth * kHeight, kBackground);
    for (int c = 0; c < kWidth; ++c) Bar(frame, c, Sample(f * 7L + c));
    frames.push_back(frame);
  }
  return frames;
}

void Run(benchmark::State& state, const std::vector<std::vector<uint8_t>>& frames) {
  const auto mode = state.range(0) == 0 ? pc::sdl::ScaleMode::kSharp : pc::sdl::ScaleMode::kInteger;
  constexpr int kWindowWidth = 3840;
  constexpr int kWindowHeight = 2160;
  const pc::sdl::PictureLayout layout = pc::sdl::LayOut(mode, kWindowWidth, kWindowHeight);
  std::vector<uint32_t> pixels(static_cast<size_t>(kWindowWidth) * kWindowHeight);
  pc::sdl::PixelTarget target{pixels.data(), kWindowWidth, kWindowHeight, kWindowWidth};
  target.shared_rows = true;
  pc::sdl::FrameScaler scaler;
  scaler.Reset(layout, target);
  const pc::sdl::FrameColours colours = Colours();
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scaler.Draw(frames[next], colours));
    next = (next + 1) % frames.size();
  }
}

void BM_SweepFrame(benchmark::State& state) { Run(state, SweepFrames()); }
void BM_PageFrame(benchmark::State& state) { Run(state, PageFrames()); }
// 0: sharp, 1: integer.
BENCHMARK(BM_SweepFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
