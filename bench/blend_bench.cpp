// The mixer's inner loop: one 4096-byte chunk of two sources mixed at 50 %, the widest
// way the processor has (arg 0) and SSE2 alone (arg 1).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "tools/blend/mixing.h"

namespace {

void BM_MixChunk(benchmark::State& state) {
  std::vector<uint8_t> a(blend::kMixChunkSize), b(blend::kMixChunkSize), out(a.size());
  for (size_t i = 0; i < a.size(); ++i) {
    a[i] = static_cast<uint8_t>(i * 7 + 3);
    b[i] = static_cast<uint8_t>(i * 13 + 5);
  }
  for (auto _ : state) {
    blend::MixChunk(a, b, 0.5f, out,
                    state.range(0) == 0 ? blend::MixWay::kWidest : blend::MixWay::kSse2);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_MixChunk)->Arg(0)->Arg(1);

}  // namespace
