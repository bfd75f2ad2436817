#pragma once

// VOCBACK's reversal thirty-two bytes at a time with AVX2, for processors that have it
// (the caller asks pc::HasAvx2 first).

#include <cstddef>
#include <cstdint>

#include "pc/vector_kernel.h"

namespace back {
inline namespace VOC_KERNEL_NAMESPACE {

// reversed[i] = bytes[count - 1 - i] for i below the whole 32-byte steps of `count`;
// returns how many were written.
size_t ReverseAvx2(const uint8_t* bytes, size_t count, uint8_t* reversed);

}  // namespace VOC_KERNEL_NAMESPACE
}  // namespace back
