// VOCPACE's resampler on one full chunk, with a keyboard that has nothing waiting, polled
// once per byte picked through a PacedKeyboard on the real clock, as in the program.

#include <benchmark/benchmark.h>

#include <vector>

#include "pc/clock.h"
#include "pc/headless/scripted_keyboard.h"
#include "pc/paced_keyboard.h"
#include "tools/pace/rate.h"
#include "tools/pace/resample.h"

namespace {

void BM_ResampleChunk(benchmark::State& state, float step) {
  std::vector<uint8_t> chunk(pace::kChunkSize);
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<uint8_t>(i * 7 + 3);
  pc::headless::ScriptedKeyboard keys;
  pc::MonotonicClock clock;
  pc::PacedKeyboard keyboard(keys, clock);
  std::vector<uint8_t> output;
  const pace::Resampler resampler(step);
  for (auto _ : state) {
    benchmark::DoNotOptimize(resampler.Resample(chunk, keyboard, output));
    benchmark::DoNotOptimize(output.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(output.size()));
  state.counters["out_per_chunk"] = static_cast<double>(output.size());
}

// The smallest step: source code 0 to new code 209, 36728 bytes out per chunk.
BENCHMARK_CAPTURE(BM_ResampleChunk, smallest_step, 0.18359375f);
// The whole-program benchmark's case: 10989 Hz (code 165) typed 8000.
BENCHMARK_CAPTURE(BM_ResampleChunk, code165_to_8000,
                  pace::ResampleStep(pace::SourceRate(165),
                                     pace::TargetRate(pace::NewTimeConstant(8000.0f))));

}  // namespace
