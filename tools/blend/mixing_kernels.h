#pragma once

// VOCBLEND's mixing with the wider instructions, for processors that have them (the
// caller asks pc::HasAvx2 or pc::HasAvx512 first). Each lane takes the same
// single-precision steps as MixSample, and the clipped samples are counted lane by lane.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "pc/vector_kernel.h"

namespace blend {

// A MixFactor that is a whole `multiplier` over 2^shift, small enough that every
// v = a * 2^shift + (b - 128) * multiplier, and the bytes' multiply-add that makes it, fit
// 16 bits with the rounding's half: v / 2^shift is then the sum s exactly, as single
// precision has it too, and MixSample's s clipped to 1..255 and rounded half to even is
// v rounded the same way and clipped.
struct MixFixed {
  int multiplier;
  int shift;
};
// The factor's smallest shift that way, or none.
std::optional<MixFixed> MixFixedOf(float mix_factor);

struct KernelMixed {
  size_t done;       // samples mixed: the whole steps of the count
  uint64_t clipped;  // of them, those whose sum lay outside 1..255
};

inline namespace VOC_KERNEL_NAMESPACE {

// out[i] = MixSample(a[i], b[i], mix_factor) over the whole 32-sample steps of `count`;
// `out` may be `a`.
KernelMixed MixAvx2(const uint8_t* a, const uint8_t* b, size_t count, float mix_factor,
                    uint8_t* out);

// The same with 16-bit whole numbers, for a factor MixFixedOf gives `fixed` for.
KernelMixed MixAvx2Fixed(const uint8_t* a, const uint8_t* b, size_t count, MixFixed fixed,
                         uint8_t* out);
// The same over the whole 16-sample steps of `count`, with AVX-512.
KernelMixed MixAvx512(const uint8_t* a, const uint8_t* b, size_t count, float mix_factor,
                      uint8_t* out);

}  // namespace VOC_KERNEL_NAMESPACE
}  // namespace blend
