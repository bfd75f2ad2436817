// Compiled with -mavx2 on its own: nothing here runs unless pc::HasAvx2() says so.
#include "tools/gain/volume_avx2.h"

#include <immintrin.h>

namespace gain {

namespace {

// Eight bytes widened to 32 bits, scaled about 128 and rounded by the processor's default
// rounding (half to even). Each lane whose byte lies outside lowest..highest adds 1 to its
// lane of `clipped` (its mask, -1, is taken away).
inline __m256i ScaleEight(const uint8_t* bytes, __m256 factor, __m256i lowest, __m256i highest,
                          __m256i& clipped) {
  const __m256i centre = _mm256_set1_epi32(128);
  const __m256i wide =
      _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes)));
  const __m256 centred = _mm256_cvtepi32_ps(_mm256_sub_epi32(wide, centre));
  const __m256i value =
      _mm256_add_epi32(_mm256_cvtps_epi32(_mm256_mul_ps(centred, factor)), centre);
  const __m256i high = _mm256_cmpgt_epi32(wide, highest);
  const __m256i low = _mm256_cmpgt_epi32(lowest, wide);
  clipped = _mm256_sub_epi32(clipped, _mm256_or_si256(high, low));
  return value;
}

// The sum of the eight 32-bit lanes.
inline uint64_t LaneSum(__m256i lanes) {
  alignas(32) uint32_t counts[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(counts), lanes);
  uint64_t sum = 0;
  for (const uint32_t count : counts) sum += count;
  return sum;
}

}  // namespace

Avx2Scaled ScaleAvx2(uint8_t* bytes, size_t count, float volume_factor, ClipRange range) {
  const __m256 factor = _mm256_set1_ps(volume_factor);
  const __m256i lowest = _mm256_set1_epi32(range.lowest);
  const __m256i highest = _mm256_set1_epi32(range.highest);
  // The packs work within each 128-bit half: the four-byte groups come out in the order
  // a0 b0 c0 d0 a1 b1 c1 d1, put back as a0 a1 b0 b1 c0 c1 d0 d1.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  // Counted lane by lane and added up once: a call sees far fewer than 2^32 bytes.
  __m256i clipped = _mm256_setzero_si256();
  Avx2Scaled scaled{0, 0};
  for (; scaled.done + 32 <= count; scaled.done += 32) {
    uint8_t* at = bytes + scaled.done;
    const __m256i a = ScaleEight(at, factor, lowest, highest, clipped);
    const __m256i b = ScaleEight(at + 8, factor, lowest, highest, clipped);
    const __m256i c = ScaleEight(at + 16, factor, lowest, highest, clipped);
    const __m256i d = ScaleEight(at + 24, factor, lowest, highest, clipped);
    // Values lie within +-12927 + 128: the signed pack keeps them, the unsigned one clips.
    const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_permutevar8x32_epi32(packed, order));
  }
  scaled.clipped = LaneSum(clipped);
  return scaled;
}

}  // namespace gain
