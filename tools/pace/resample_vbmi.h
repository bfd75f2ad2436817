#pragma once

// VOCPACE's picks sixty-four at a time with AVX-512 VBMI, for processors that have it
// (the caller asks pc::HasAvx512Vbmi first): a block of sixty-four picks that all lie
// within 128 bytes of its first is one two-register byte permute.

#include <cstddef>
#include <cstdint>

namespace pace {

// For each block k of [first, last): out[64k + j] = in[bases[k] + offsets[64k + j]] for
// j < 64, where every offset is below 128 and every pick lies within the `in_size` bytes
// of `in`. Bytes past `in_size` are not read.
void PickBlocksVbmi(uint8_t* out, const uint8_t* in, size_t in_size, const uint16_t* bases,
                    const uint8_t* offsets, size_t first, size_t last);

}  // namespace pace
