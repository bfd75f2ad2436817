// VOCGAIN's transform loop with its keyboard poll per byte, over one 8192-byte chunk.
#include <benchmark/benchmark.h>

#include <vector>

#include "pc/headless/scripted_keyboard.h"
#include "tools/gain/volume.h"

namespace {

void BM_ScaleChunk(benchmark::State& state) {
  const gain::SampleMap map = gain::MakeSampleMap(1.5f);
  pc::headless::ScriptedKeyboard keyboard;  // nothing waiting: every poll is empty
  std::vector<uint8_t> chunk(8192);
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<uint8_t>(i * 37);
  uint64_t clipped = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gain::ScaleChunk(chunk, chunk.size(), map, keyboard, clipped));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * chunk.size());
}
BENCHMARK(BM_ScaleChunk);

}  // namespace
