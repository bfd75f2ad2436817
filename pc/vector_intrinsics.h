#pragma once

// The instructions of the vector kernels: the compiler's own, or in the tests' portable
// build of a kernel, the same intrinsics written in plain code (pc/vector_kernel.h).

#include "pc/vector_kernel.h"

#if defined(VOC_PORTABLE_KERNELS)
#include "pc/testing/portable_intrinsics.h"
#else
// GCC 12 warns inside its own header where a conversion starts from a register it leaves
// undefined on purpose; every lane of those is written.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
