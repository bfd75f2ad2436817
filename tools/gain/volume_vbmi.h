#pragma once

// VOCGAIN's table looked up sixty-four bytes at a time with AVX-512 VBMI, for processors
// that have it (the caller asks pc::HasAvx512Vbmi first). It is the table itself, byte for byte,
// so it serves every factor.

#include <array>
#include <cstddef>
#include <cstdint>

#include "pc/vector_kernel.h"
#include "tools/gain/clip_range.h"

namespace gain {
inline namespace VOC_KERNEL_NAMESPACE {

// Replaces each of the `count` bytes by its entry in `table`, in place, and returns how
// many of them lie outside `range` as they came: the ones that clip.
uint64_t ScaleVbmi(uint8_t* bytes, size_t count, const std::array<uint8_t, 256>& table,
                   ClipRange range);

}  // namespace VOC_KERNEL_NAMESPACE
}  // namespace gain
