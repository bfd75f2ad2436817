#include "pc/processor.h"

// The C library's header is written for C: clang's C++ has no _Bool (GCC's takes it).
#if defined(__clang__)
// The header's own word, not a name of ours:
// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif

namespace pc {

bool HasAvx2() { return CPU_FEATURE_ACTIVE(AVX2); }

bool HasAvx512() {
  return CPU_FEATURE_ACTIVE(AVX512F) && CPU_FEATURE_ACTIVE(AVX512BW) &&
         CPU_FEATURE_ACTIVE(AVX512VL) && CPU_FEATURE_ACTIVE(POPCNT);
}

bool HasAvx512Vbmi() { return HasAvx512() && CPU_FEATURE_ACTIVE(AVX512_VBMI); }

}  // namespace pc
