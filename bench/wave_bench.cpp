// VOCVIEW drawing a whole file in NonStop mode on a headless machine: columns and pages
// per second at Resolution 1 and 50, for a 1 MB and a 16 MB file. The cost of a column
// stays the same whatever the file's size: one PageBuffer is read per page, and nothing
// grows with the file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pc/headless/headless_graphics.h"
#include "pc/headless/headless_machine.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "viewers/wave/vocview.h"

namespace {

// A sound file of `bytes` bytes in a directory of its own, removed with it.
class BenchFile {
 public:
  explicit BenchFile(int64_t bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "wave_XXXXXX").string();
    directory_ = mkdtemp(pattern.data());
    path_ = directory_ + "/BENCH.VOC";
    std::ofstream out(path_, std::ios::binary);
    std::string header = "Creative Voice File\x1A";
    header.resize(32, '\0');
    out << header;
    std::string block(1 << 16, '\0');
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 37) % 256);
    for (int64_t left = bytes - 32; left > 0; left -= static_cast<int64_t>(block.size())) {
      out.write(block.data(), std::min<int64_t>(left, static_cast<int64_t>(block.size())));
    }
  }
  ~BenchFile() { std::filesystem::remove_all(directory_); }
  const std::string& path() const { return path_; }

 private:
  std::string directory_;
  std::string path_;
};

// Arguments: file size in MB, Resolution.
void BM_NonStopFile(benchmark::State& state) {
  const int64_t bytes = state.range(0) << 20;
  const int resolution = static_cast<int>(state.range(1));
  const BenchFile file(bytes);
  const int64_t columns = (bytes - 32 + resolution - 1) / resolution;
  for (auto _ : state) {
    pc::headless::HeadlessMachine hm;
    pc::headless::HeadlessGraphics graphics(hm.machine());
    hm.keyboard.Type(file.path() + "\r" + std::to_string(resolution) + "\r");
    hm.keyboard.Type("n");  // NonStop at the first column
    // The right button held ends the PressAnyKeyBox at once (the form only hears the
    // left one); the keys run out at the next name, which ends the program.
    graphics.mouse.Press(pc::mouse_buttons::kRight);
    if (wave::VocView(hm.machine()) != 0) state.SkipWithError("VOCVIEW failed");
    if (hm.keyboard.polls() < columns) state.SkipWithError("not every column was drawn");
  }
  const double pages = static_cast<double>(columns) / 640;
  state.counters["columns"] = benchmark::Counter(static_cast<double>(columns) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
  state.counters["pages"] =
      benchmark::Counter(pages * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["ns_per_column"] =
      benchmark::Counter(static_cast<double>(columns) * state.iterations(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NonStopFile)
    ->ArgsProduct({{1, 16}, {50, 1}})
    ->ArgNames({"MB", "resolution"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
