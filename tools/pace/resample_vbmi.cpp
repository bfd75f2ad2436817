// Compiled for AVX-512 VBMI on its own: nothing here runs unless pc::HasAvx512Vbmi() says so.
#include "pc/vector_intrinsics.h"
#include "tools/pace/resample_kernels.h"

namespace pace {
inline namespace VOC_KERNEL_NAMESPACE {
namespace {

// The lanes of the first `count` bytes, at most 64 of them.
inline __mmask64 FirstLanes(size_t count) {
  return count >= 64 ? ~__mmask64{0} : (__mmask64{1} << count) - 1;
}

}  // namespace

void PickBlocksVbmi(uint8_t* out, const uint8_t* in, size_t in_size, const uint16_t* bases,
                    const uint8_t* offsets, size_t first, size_t last) {
  for (size_t block = first; block < last; ++block) {
    const uint8_t* from = in + bases[block];
    const size_t available = in_size - bases[block];
    const __m512i low = _mm512_maskz_loadu_epi8(FirstLanes(available), from);
    const __m512i high =
        _mm512_maskz_loadu_epi8(available > 64 ? FirstLanes(available - 64) : 0, from + 64);
    const __m512i index = _mm512_loadu_si512(offsets + 64 * block);
    _mm512_storeu_si512(out + 64 * block, _mm512_permutex2var_epi8(low, index, high));
  }
}

}  // namespace VOC_KERNEL_NAMESPACE
}  // namespace pace
