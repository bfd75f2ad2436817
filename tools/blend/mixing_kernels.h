#pragma once

// VOCBLEND's mixing with the wider instructions, for processors that have them (the
// caller asks pc::HasAvx2 or pc::HasAvx512 first). Each lane takes the same
// single-precision steps as MixSample, and the clipped samples are counted lane by lane.

#include <cstddef>
#include <cstdint>

#include "pc/vector_kernel.h"

namespace blend {

struct KernelMixed {
  size_t done;       // samples mixed: the whole steps of the count
  uint64_t clipped;  // of them, those whose sum lay outside 1..255
};

inline namespace VOC_KERNEL_NAMESPACE {

// out[i] = MixSample(a[i], b[i], mix_factor) over the whole 32-sample steps of `count`;
// `out` may be `a`.
KernelMixed MixAvx2(const uint8_t* a, const uint8_t* b, size_t count, float mix_factor,
                    uint8_t* out);

// The same over the whole 16-sample steps of `count`, with AVX-512.
KernelMixed MixAvx512(const uint8_t* a, const uint8_t* b, size_t count, float mix_factor,
                      uint8_t* out);

}  // namespace VOC_KERNEL_NAMESPACE
}  // namespace blend
