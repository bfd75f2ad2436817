// The window's scaler on the viewers' pictures at 3840 x 2160 (a 2880 x 2160 picture, its
// repeated rows shared as the X server copies them): the time of one frame of LIVETRACE's
// sweep (a 440 Hz trace about 260 columns further on, or starting afresh after the right
// edge) and of VOCVIEW's NonStop (a new page of bars every frame), in either mode. After
// each frame another thread copies what the frame shows into a window's pixels, as the
// X server does between two frames, so the scaler meets its pixels as it does in a
// window: last read by another core, and out of this one's caches.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <span>
#include <thread>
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

// The X server's part: shows a frame's rectangles in its own copy of the window's pixels,
// from the rows that hold them, on a thread of its own.
class Server {
 public:
  Server(const std::vector<uint32_t>& pixels, int pitch)
      : pixels_(pixels), pitch_(pitch), shown_(pixels.size()), thread_([this] { Run(); }) {}
  ~Server() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  // Shows `rects` and returns once they are shown.
  void Show(std::span<const pc::sdl::ShownRect> rects) {
    std::unique_lock lock(mutex_);
    rects_ = rects;
    showing_ = true;
    wake_.notify_all();
    wake_.wait(lock, [&] { return !showing_; });
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || showing_; });
      if (stop_) return;
      for (const pc::sdl::ShownRect& r : rects_) {
        for (int y = 0; y < r.to.h; ++y) {
          std::memcpy(&shown_[static_cast<size_t>(r.to.y + y) * pitch_ + r.to.x],
                      &pixels_[static_cast<size_t>(r.from_y + y) * pitch_ + r.to.x],
                      static_cast<size_t>(r.to.w) * sizeof(uint32_t));
        }
      }
      showing_ = false;
      wake_.notify_all();
    }
  }

  const std::vector<uint32_t>& pixels_;
  const int pitch_;
  std::vector<uint32_t> shown_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::span<const pc::sdl::ShownRect> rects_;
  bool showing_ = false;
  bool stop_ = false;
  std::thread thread_;
};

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
  Server server(pixels, kWindowWidth);
  size_t next = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::span<const pc::sdl::ShownRect> shown = scaler.Draw(frames[next], colours);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    server.Show(shown);
    next = (next + 1) % frames.size();
  }
}

void BM_SweepFrame(benchmark::State& state) { Run(state, SweepFrames()); }
void BM_PageFrame(benchmark::State& state) { Run(state, PageFrames()); }
// 0: sharp, 1: integer.
BENCHMARK(BM_SweepFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
