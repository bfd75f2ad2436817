// Compiled for AVX-512 on its own: nothing here runs unless pc::HasAvx512() says so. Like
// every file (-ffp-contract=off), it never fuses a product and a sum into one step, which
// would round once where the rule rounds twice.
#include "pc/vector_intrinsics.h"
#include "tools/blend/mixing_kernels.h"

namespace blend {
inline namespace VOC_KERNEL_NAMESPACE {
namespace {

// Sixteen samples: p = (b - 128) * factor, s = a + p, clipped to 1..255, rounded half to
// even by adding and taking away 2^23. Each lane that clips adds 1 to its lane of
// `clipped`.
inline __m128i MixSixteen(const uint8_t* a, const uint8_t* b, __m512 factor, __m512i& clipped) {
  const __m512 low = _mm512_set1_ps(1.0f);
  const __m512 high = _mm512_set1_ps(255.0f);
  const __m512 shift = _mm512_set1_ps(8388608.0f);
  const __m512i wide_a = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)));
  const __m512i wide_b = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
  const __m512 swing = _mm512_cvtepi32_ps(_mm512_sub_epi32(wide_b, _mm512_set1_epi32(128)));
  const __m512 p = _mm512_mul_ps(swing, factor);
  __m512 s = _mm512_add_ps(_mm512_cvtepi32_ps(wide_a), p);
  const __mmask16 outside =
      _mm512_cmp_ps_mask(s, high, _CMP_GT_OQ) | _mm512_cmp_ps_mask(s, low, _CMP_LT_OQ);
  clipped = _mm512_mask_add_epi32(clipped, outside, clipped, _mm512_set1_epi32(1));
  s = _mm512_max_ps(_mm512_min_ps(s, high), low);
  const __m512i rounded = _mm512_cvttps_epi32(_mm512_sub_ps(_mm512_add_ps(s, shift), shift));
  return _mm512_cvtepi32_epi8(rounded);
}

}  // namespace

KernelMixed MixAvx512(const uint8_t* a, const uint8_t* b, size_t count, float mix_factor,
                      uint8_t* out) {
  const __m512 factor = _mm512_set1_ps(mix_factor);
  // Counted lane by lane and added up once: a call sees far fewer than 2^32 samples.
  __m512i clipped = _mm512_setzero_si512();
  size_t done = 0;
  for (; done + 16 <= count; done += 16) {
    const __m128i mixed = MixSixteen(a + done, b + done, factor, clipped);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), mixed);
  }
  return {done, static_cast<uint64_t>(static_cast<uint32_t>(_mm512_reduce_add_epi32(clipped)))};
}

}  // namespace VOC_KERNEL_NAMESPACE
}  // namespace blend
