// Compiled with -mavx2 on its own: nothing here runs unless pc::HasAvx2() says so. Like
// every file (-ffp-contract=off), it never fuses a product and a sum into one step, which
// would round once where the rule rounds twice.
#include "pc/vector_intrinsics.h"
#include "tools/blend/mixing_kernels.h"

namespace blend {
inline namespace VOC_KERNEL_NAMESPACE {
namespace {

// Eight samples: p = (b - 128) * factor, s = a + p, clipped to 1..255 and rounded by the
// processor's default rounding (half to even). Each lane that clips adds 1 to its lane of
// `clipped` (its mask, -1, is taken away).
inline __m256i MixEight(const uint8_t* a, const uint8_t* b, __m256 factor, __m256i& clipped) {
  const __m256 low = _mm256_set1_ps(1.0f);
  const __m256 high = _mm256_set1_ps(255.0f);
  const __m256i wide_a = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)));
  const __m256i wide_b = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
  const __m256 swing = _mm256_cvtepi32_ps(_mm256_sub_epi32(wide_b, _mm256_set1_epi32(128)));
  const __m256 p = _mm256_mul_ps(swing, factor);
  __m256 s = _mm256_add_ps(_mm256_cvtepi32_ps(wide_a), p);
  const __m256 outside =
      _mm256_or_ps(_mm256_cmp_ps(s, high, _CMP_GT_OQ), _mm256_cmp_ps(s, low, _CMP_LT_OQ));
  clipped = _mm256_sub_epi32(clipped, _mm256_castps_si256(outside));
  s = _mm256_max_ps(_mm256_min_ps(s, high), low);
  return _mm256_cvtps_epi32(s);
}

}  // namespace

KernelMixed MixAvx2(const uint8_t* a, const uint8_t* b, size_t count, float mix_factor,
                    uint8_t* out) {
  const __m256 factor = _mm256_set1_ps(mix_factor);
  // The packs work within each 128-bit half: the four-byte groups come out in the order
  // m0 m1 m2 m3 (low halves), then the high halves, put back in sample order.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  // Counted lane by lane and added up once: a call sees far fewer than 2^32 samples.
  __m256i clipped = _mm256_setzero_si256();
  size_t done = 0;
  for (; done + 32 <= count; done += 32) {
    const __m256i m0 = MixEight(a + done, b + done, factor, clipped);
    const __m256i m1 = MixEight(a + done + 8, b + done + 8, factor, clipped);
    const __m256i m2 = MixEight(a + done + 16, b + done + 16, factor, clipped);
    const __m256i m3 = MixEight(a + done + 24, b + done + 24, factor, clipped);
    // Every value is 1..255, so the saturating packs keep it as it is.
    const __m256i packed =
        _mm256_packus_epi16(_mm256_packs_epi32(m0, m1), _mm256_packs_epi32(m2, m3));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done),
                        _mm256_permutevar8x32_epi32(packed, order));
  }
  alignas(32) uint32_t counts[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(counts), clipped);
  uint64_t sum = 0;
  for (const uint32_t lane : counts) sum += lane;
  return {done, sum};
}

KernelMixed MixAvx2Fixed(const uint8_t* a, const uint8_t* b, size_t count, MixFixed fixed,
                         uint8_t* out) {
  // Each pair of bytes a, b as unsigned bytes, times 2^shift and the multiplier as signed
  // ones, added: a * 2^shift + b * multiplier in a 16-bit lane; the 128 of the swing is
  // taken away after.
  const auto unit = static_cast<uint8_t>(1 << fixed.shift);
  const auto multiplier = static_cast<uint8_t>(static_cast<int8_t>(fixed.multiplier));
  const __m256i weights = _mm256_set1_epi16(static_cast<int16_t>(unit | multiplier << 8));
  const __m256i swing = _mm256_set1_epi16(static_cast<int16_t>(128 * fixed.multiplier));
  const __m128i shift = _mm_cvtsi32_si128(fixed.shift);
  // v / 2^shift rounded half to even: a half less one added, and one more where the
  // quotient rounded down is odd. Without a shift v is the value itself.
  const bool rounds = fixed.shift > 0;
  const __m256i half =
      _mm256_set1_epi16(static_cast<int16_t>(rounds ? (1 << (fixed.shift - 1)) - 1 : 0));
  const __m256i one = _mm256_set1_epi16(rounds ? 1 : 0);
  // s > 255 and s < 1, in steps of 2^-shift.
  const __m256i above = _mm256_set1_epi16(static_cast<int16_t>(255 << fixed.shift));
  const __m256i below = _mm256_set1_epi16(static_cast<int16_t>(1 << fixed.shift));
  const __m256i lowest = _mm256_set1_epi8(1);
  const __m256i zero = _mm256_setzero_si256();
  auto sums = [&](__m256i pairs) {
    return _mm256_sub_epi16(_mm256_maddubs_epi16(pairs, weights), swing);
  };
  auto rounded = [&](__m256i v) {
    const __m256i odd = _mm256_and_si256(_mm256_sra_epi16(v, shift), one);
    return _mm256_sra_epi16(_mm256_add_epi16(_mm256_add_epi16(v, half), odd), shift);
  };
  auto outside = [&](__m256i v) {
    return _mm256_or_si256(_mm256_cmpgt_epi16(v, above), _mm256_cmpgt_epi16(below, v));
  };
  // A byte lane counts one step at most, so 255 steps fill it: then it goes into the
  // four 64-bit sums.
  constexpr size_t kStepsPerCount = 255;
  __m256i totals = zero;
  size_t done = 0;
  while (done + 32 <= count) {
    __m256i lanes = zero;
    for (size_t steps = 0; steps < kStepsPerCount && done + 32 <= count; ++steps, done += 32) {
      const __m256i in_a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + done));
      const __m256i in_b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + done));
      // Within each 128-bit half: its first eight pairs, then its last eight; the packs
      // put them back in their order.
      const __m256i low = sums(_mm256_unpacklo_epi8(in_a, in_b));
      const __m256i high = sums(_mm256_unpackhi_epi8(in_a, in_b));
      lanes = _mm256_sub_epi8(lanes, _mm256_packs_epi16(outside(low), outside(high)));
      // The unsigned pack clips to 0..255, and the least clip is 1.
      const __m256i mixed = _mm256_packus_epi16(rounded(low), rounded(high));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done), _mm256_max_epu8(mixed, lowest));
    }
    totals = _mm256_add_epi64(totals, _mm256_sad_epu8(lanes, zero));
  }
  alignas(32) uint64_t counts[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(counts), totals);
  return {done, counts[0] + counts[1] + counts[2] + counts[3]};
}

}  // namespace VOC_KERNEL_NAMESPACE
}  // namespace blend
