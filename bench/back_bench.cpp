// VOCBACK's reversal of one 10240-byte chunk where it lies.
#include <benchmark/benchmark.h>

#include <vector>

#include "tools/back/chunk_walk.h"
#include "tools/back/reverse_bytes.h"

namespace {

void BM_ReverseBytes(benchmark::State& state) {
  std::vector<uint8_t> chunk(back::kChunkSize);
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<uint8_t>(i * 37);
  for (auto _ : state) {
    // Each pass reverses what the last one left, so the pattern is written once, untimed, and
    // returns after every second pass.
    back::ReverseBytes(chunk);
    // Exposes the buffer, so ClobberMemory keeps its stores alive.
    benchmark::DoNotOptimize(chunk.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * chunk.size());
}
BENCHMARK(BM_ReverseBytes);

}  // namespace
