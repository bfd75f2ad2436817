// Compiled with -mavx2 on its own: nothing here runs unless pc::HasAvx2() says so.
#include "pc/vector_intrinsics.h"
#include "tools/pace/resample_kernels.h"

namespace pace {
inline namespace VOC_KERNEL_NAMESPACE {
namespace {

// A byte shuffle takes the low four bits of an index within its 16-byte half and gives 0
// where the index's top bit is set. An offset below 16 picks from the window's first
// sixteen bytes, one of 16..31 from the next sixteen: 0x70 added with saturation sets the
// top bit of the second kind only, 16 taken away sets it on the first kind only.
inline __m256i PickTwo(__m256i first, __m256i second, __m256i offsets) {
  const __m256i from_first =
      _mm256_shuffle_epi8(first, _mm256_adds_epu8(offsets, _mm256_set1_epi8(0x70)));
  const __m256i from_second =
      _mm256_shuffle_epi8(second, _mm256_sub_epi8(offsets, _mm256_set1_epi8(16)));
  return _mm256_or_si256(from_first, from_second);
}

inline __m128i LoadSixteen(const uint8_t* from) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}

}  // namespace

void PickBlocksAvx2(uint8_t* out, const uint8_t* in, size_t in_size, const uint16_t* bases,
                    const uint8_t* offsets, size_t first, size_t last) {
  // The window of a block whose base lies within kAvx2Reach of the end would reach past it.
  const auto whole = [&](size_t block) { return bases[block] + size_t{kAvx2Reach} <= in_size; };
  size_t block = first;
  // Two blocks a step, one in each 128-bit half.
  for (; block + 2 <= last && whole(block) && whole(block + 1); block += 2) {
    const uint8_t* from_0 = in + bases[block];
    const uint8_t* from_1 = in + bases[block + 1];
    const __m256i window_first = _mm256_setr_m128i(LoadSixteen(from_0), LoadSixteen(from_1));
    const __m256i window_second =
        _mm256_setr_m128i(LoadSixteen(from_0 + 16), LoadSixteen(from_1 + 16));
    const __m256i index =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + kAvx2Block * block));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + kAvx2Block * block),
                        PickTwo(window_first, window_second, index));
  }
  // A last block on its own, or the blocks near the end, byte by byte.
  for (; block < last; ++block) {
    for (size_t j = 0; j < kAvx2Block; ++j) {
      const size_t at = kAvx2Block * block + j;
      out[at] = in[bases[block] + offsets[at]];
    }
  }
}

}  // namespace VOC_KERNEL_NAMESPACE
}  // namespace pace
