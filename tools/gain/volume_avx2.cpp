// Compiled with -mavx2 on its own: nothing here runs unless pc::HasAvx2() says so.
#include "tools/gain/volume_avx2.h"

#include "pc/vector_intrinsics.h"

namespace gain {
inline namespace VOC_KERNEL_NAMESPACE {
namespace {

// Eight centred samples (-128..127) in 32-bit lanes, scaled and rounded by the
// processor's default rounding (half to even).
inline __m256i ScaleEight(__m128i centred, __m256 factor) {
  const __m256 wide = _mm256_cvtepi32_ps(_mm256_cvtepi8_epi32(centred));
  return _mm256_cvtps_epi32(_mm256_mul_ps(wide, factor));
}

// A byte lane counts one step at most, so 255 steps fill it: then it goes into the
// four 64-bit sums.
constexpr size_t kStepsPerCount = 255;

}  // namespace

Avx2Scaled ScaleAvx2(uint8_t* bytes, size_t count, float volume_factor, ClipRange range) {
  const __m256 factor = _mm256_set1_ps(volume_factor);
  // Flipping the top bit turns a byte into its signed distance from 128.
  const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i lowest = _mm256_set1_epi8(static_cast<char>(range.lowest - 128));
  const __m256i highest = _mm256_set1_epi8(static_cast<char>(range.highest - 128));
  // The packs work within each 128-bit half: the four-byte groups come out in the order
  // a0 b0 c0 d0 a1 b1 c1 d1, put back as a0 a1 b0 b1 c0 c1 d0 d1.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const __m256i zero = _mm256_setzero_si256();
  __m256i sums = zero;
  Avx2Scaled scaled{0, 0};
  while (scaled.done + 32 <= count) {
    // Each byte that clips takes 1 from its lane (its mask, -1, is added).
    __m256i lanes = zero;
    for (size_t steps = 0; steps < kStepsPerCount && scaled.done + 32 <= count;
         ++steps, scaled.done += 32) {
      uint8_t* at = bytes + scaled.done;
      const __m256i centred =
          _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), flip);
      const __m256i outside =
          _mm256_or_si256(_mm256_cmpgt_epi8(centred, highest), _mm256_cmpgt_epi8(lowest, centred));
      lanes = _mm256_sub_epi8(lanes, outside);
      const __m128i low = _mm256_castsi256_si128(centred);
      const __m128i high = _mm256_extracti128_si256(centred, 1);
      const __m256i a = ScaleEight(low, factor);
      const __m256i b = ScaleEight(_mm_srli_si128(low, 8), factor);
      const __m256i c = ScaleEight(high, factor);
      const __m256i d = ScaleEight(_mm_srli_si128(high, 8), factor);
      // Values lie within +-12928: the 16-bit pack keeps them, the 8-bit one clips them to
      // -128..127, and the flip puts 128 back.
      const __m256i packed = _mm256_packs_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
      const __m256i out = _mm256_xor_si256(_mm256_permutevar8x32_epi32(packed, order), flip);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), out);
    }
    sums = _mm256_add_epi64(sums, _mm256_sad_epu8(lanes, zero));
  }
  alignas(32) uint64_t totals[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(totals), sums);
  scaled.clipped = totals[0] + totals[1] + totals[2] + totals[3];
  return scaled;
}

}  // namespace VOC_KERNEL_NAMESPACE
}  // namespace gain
