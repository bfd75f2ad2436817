#pragma once

// VOCBACK's reversal thirty-two bytes at a time with AVX2, for processors that have it
// (the caller asks pc::HasAvx2 first).

#include <cstddef>
#include <cstdint>

#include "pc/vector_kernel.h"

namespace back {
inline namespace VOC_KERNEL_NAMESPACE {

// Turns `bytes` over where they are, 32 bytes from each end a step while 64 or more lie
// between the two: returns how many bytes were turned at each end (the middle, less than
// 64 bytes, is left as it was).
size_t ReverseAvx2(uint8_t* bytes, size_t count);

}  // namespace VOC_KERNEL_NAMESPACE
}  // namespace back
