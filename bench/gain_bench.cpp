// VOCGAIN's transform loop over one 8192-byte chunk, its keyboard polled as in the
// programs: through a PacedKeyboard on the real clock, so most polls are passed over.
#include <benchmark/benchmark.h>

#include <vector>

#include "pc/clock.h"
#include "pc/headless/scripted_keyboard.h"
#include "pc/paced_keyboard.h"
#include "tools/gain/volume.h"

namespace {

// Arg 3: the way the processor allows (the table sixty-four at a time where it has AVX-512
// VBMI); arg 1: AVX2 thirty-two at a time (its 16-bit steps for this factor); arg 0: SSE2 sixteen
// at a time; arg 2: every byte through the table.
void BM_ScaleChunk(benchmark::State& state) {
  gain::SampleMap map = gain::MakeSampleMap(1.5f);
  if (state.range(0) < 3) map.vbmi = false;
  if (state.range(0) < 1) {
    map.fixed = std::nullopt;
    map.avx2 = map.avx2_table = false;
  }
  if (state.range(0) == 2) map.avx2 = map.vector_exact = false;
  pc::headless::ScriptedKeyboard keys;  // nothing waiting: every poll is empty
  pc::MonotonicClock clock;
  pc::PacedKeyboard keyboard(keys, clock);
  std::vector<uint8_t> chunk(8192);
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<uint8_t>(i * 37);
  uint64_t clipped = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gain::ScaleChunk(chunk, chunk.size(), map, keyboard, clipped));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * chunk.size());
}
BENCHMARK(BM_ScaleChunk)->Arg(3)->Arg(1)->Arg(0)->Arg(2);

}  // namespace
