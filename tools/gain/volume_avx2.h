#pragma once

// VOCGAIN's scaling thirty-two bytes at a time with AVX2, for processors that have it
// (the caller asks pc::HasAvx2 first). Each lane takes the same single-precision steps as
// the sixteen-byte SSE2 way, so the factors it gives the table's bytes for are checked
// the same way.

#include <array>
#include <cstddef>
#include <cstdint>

#include "pc/vector_kernel.h"
#include "tools/gain/clip_range.h"

namespace gain {

struct Avx2Scaled {
  size_t done;       // bytes scaled: the whole 32-byte steps of the count
  uint64_t clipped;  // of them, those outside the clip range
};

// A factor as 16-bit integer steps: (byte - 128) * multiplier / 2^shift, rounded half to
// even. Where the multiplier is below 256, every product fits 16 bits.
struct FixedFactor {
  int multiplier;
  int shift;
};

inline namespace VOC_KERNEL_NAMESPACE {

// (byte - 128) * factor in single precision, rounded half to even, + 128, clipped to
// 0..255, in place, over the whole 32-byte steps of the first `count` bytes. The clips
// are counted from the bytes as they came, against `range`: where the single product
// rounds differently from the exact one, the byte is still the table's (the caller
// checked), but its unclipped value could stand on the other side of a bound.
Avx2Scaled ScaleAvx2(uint8_t* bytes, size_t count, float volume_factor, ClipRange range);

// The same with the factor as 16-bit integer steps, sixteen lanes a register: the caller
// checked that they give the table's bytes for it.
Avx2Scaled ScaleAvx2Fixed(uint8_t* bytes, size_t count, FixedFactor factor, ClipRange range);

// Each byte replaced by its entry in `table`, looked up with byte shuffles sixteen entries
// at a time: the table's bytes for every factor.
Avx2Scaled LookUpAvx2(uint8_t* bytes, size_t count, const std::array<uint8_t, 256>& table,
                      ClipRange range);

}  // namespace VOC_KERNEL_NAMESPACE
}  // namespace gain
