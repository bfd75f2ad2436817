#pragma once

// VOCPACE's picks in blocks with byte permutes, for processors that have them (the caller
// asks pc::HasAvx512Vbmi or pc::HasAvx2 first): a block of picks that all lie within a
// window of source bytes from its first is a load of that window and a permute.

#include <cstddef>
#include <cstdint>

#include "pc/vector_kernel.h"

namespace pace {

// Picks a kernel takes a block, and how far from a block's first pick its others may lie.
inline constexpr size_t kVbmiBlock = 64;
inline constexpr int kVbmiReach = 128;  // the bytes a two-register permute reaches
inline constexpr size_t kAvx2Block = 16;
inline constexpr int kAvx2Reach = 32;      // two 16-byte shuffles
inline constexpr int kAvx2WideReach = 64;  // four of them, for steps up to about 4

inline namespace VOC_KERNEL_NAMESPACE {

// For each block k of [first, last): out[B k + j] = in[bases[k] + offsets[B k + j]] for
// j < B, where B is the kernel's block, every offset lies below its reach and every pick
// within the `in_size` bytes of `in`. Bytes past `in_size` are not read.
void PickBlocksVbmi(uint8_t* out, const uint8_t* in, size_t in_size, const uint16_t* bases,
                    const uint8_t* offsets, size_t first, size_t last);
void PickBlocksAvx2(uint8_t* out, const uint8_t* in, size_t in_size, const uint16_t* bases,
                    const uint8_t* offsets, size_t first, size_t last);
void PickBlocksAvx2Wide(uint8_t* out, const uint8_t* in, size_t in_size, const uint16_t* bases,
                        const uint8_t* offsets, size_t first, size_t last);

}  // namespace VOC_KERNEL_NAMESPACE
}  // namespace pace
