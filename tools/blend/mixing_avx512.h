#pragma once

// VOCBLEND's mixing sixteen samples a lane-step with AVX-512, for processors that have it
// (the caller asks pc::HasAvx512 first). Each lane takes the single-precision steps of
// MixSample, one rounding each, so every byte is the one the rule gives.

#include <cstddef>
#include <cstdint>

namespace blend {

struct Avx512Mixed {
  size_t done;       // samples mixed: the whole 16-sample steps of the count
  uint64_t clipped;  // of them, those whose sum lay outside 1..255
};

// out[i] = MixSample(a[i], b[i], mix_factor) over the whole 16-sample steps of `count`;
// `out` may be `a`.
Avx512Mixed MixAvx512(const uint8_t* a, const uint8_t* b, size_t count, float mix_factor,
                      uint8_t* out);

}  // namespace blend
