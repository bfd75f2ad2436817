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

// Sixteen products p of centred samples and the multiplier in 16-bit lanes: p / 2^shift
// rounded half to even: `half` (a half less one) added, and `one` more where the quotient
// rounded down is odd.
inline __m256i RoundSixteen(__m256i product, __m128i shift, __m256i half, __m256i one) {
  const __m256i odd = _mm256_and_si256(_mm256_sra_epi16(product, shift), one);
  return _mm256_sra_epi16(_mm256_add_epi16(_mm256_add_epi16(product, half), odd), shift);
}

// A byte lane counts one step at most, so 255 steps fill it: then it goes into the
// four 64-bit sums.
constexpr size_t kStepsPerCount = 255;

// Each whole 32-byte step of the first `count` bytes through `scale`, which gives the
// scaled samples of 32 centred bytes (each byte flipped at its top bit: its signed
// distance from 128) as signed bytes in their order, clipped to -128..127; the clips
// counted against `range` from the bytes as they came.
template <typename Scale>
inline Avx2Scaled ScaleSteps(uint8_t* bytes, size_t count, ClipRange range, Scale scale) {
  const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i lowest = _mm256_set1_epi8(static_cast<char>(range.lowest - 128));
  const __m256i highest = _mm256_set1_epi8(static_cast<char>(range.highest - 128));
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
      // The flip puts 128 back.
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_xor_si256(scale(centred), flip));
    }
    sums = _mm256_add_epi64(sums, _mm256_sad_epu8(lanes, zero));
  }
  alignas(32) uint64_t totals[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(totals), sums);
  scaled.clipped = totals[0] + totals[1] + totals[2] + totals[3];
  return scaled;
}

}  // namespace

Avx2Scaled ScaleAvx2(uint8_t* bytes, size_t count, float volume_factor, ClipRange range) {
  const __m256 factor = _mm256_set1_ps(volume_factor);
  // The packs work within each 128-bit half: the four-byte groups come out in the order
  // a0 b0 c0 d0 a1 b1 c1 d1, put back as a0 a1 b0 b1 c0 c1 d0 d1.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  return ScaleSteps(bytes, count, range, [&](__m256i centred) {
    const __m128i low = _mm256_castsi256_si128(centred);
    const __m128i high = _mm256_extracti128_si256(centred, 1);
    const __m256i a = ScaleEight(low, factor);
    const __m256i b = ScaleEight(_mm_srli_si128(low, 8), factor);
    const __m256i c = ScaleEight(high, factor);
    const __m256i d = ScaleEight(_mm_srli_si128(high, 8), factor);
    // Values lie within +-12928: the 16-bit pack keeps them, the 8-bit one clips them.
    const __m256i packed = _mm256_packs_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
    return _mm256_permutevar8x32_epi32(packed, order);
  });
}

Avx2Scaled ScaleAvx2Fixed(uint8_t* bytes, size_t count, FixedFactor factor, ClipRange range) {
  // The multiplier (below 256) in every other byte: a multiply-add of unsigned and signed
  // bytes gives the products of the even samples, or of the odd ones, as 16-bit lanes;
  // they stay within +-32640.
  const auto multiplier = static_cast<char>(factor.multiplier);
  const __m256i even = _mm256_set1_epi16(static_cast<int16_t>(static_cast<uint8_t>(multiplier)));
  const __m256i odd = _mm256_slli_epi16(even, 8);
  const __m128i shift = _mm_cvtsi32_si128(factor.shift);
  // Without a shift the product is the value itself.
  const bool rounds = factor.shift > 0;
  const __m256i half =
      _mm256_set1_epi16(static_cast<int16_t>(rounds ? (1 << (factor.shift - 1)) - 1 : 0));
  const __m256i one = _mm256_set1_epi16(rounds ? 1 : 0);
  // The pack gives each 128-bit half's eight even results, then its eight odd ones: put
  // back in turn.
  const __m256i order = _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 0, 8,
                                         1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
  return ScaleSteps(bytes, count, range, [&](__m256i centred) {
    const __m256i evens = RoundSixteen(_mm256_maddubs_epi16(even, centred), shift, half, one);
    const __m256i odds = RoundSixteen(_mm256_maddubs_epi16(odd, centred), shift, half, one);
    return _mm256_shuffle_epi8(_mm256_packs_epi16(evens, odds), order);
  });
}

Avx2Scaled LookUpAvx2(uint8_t* bytes, size_t count, const std::array<uint8_t, 256>& table,
                      ClipRange range) {
  // The table's sixteen rows of sixteen, each in both 128-bit halves.
  __m256i rows[16];
  for (int row = 0; row < 16; ++row) {
    rows[row] = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data() + 16 * row)));
  }
  const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i sixteen = _mm256_set1_epi8(16);
  // Added with saturation, it sets the top bit of every index but those below 16.
  const __m256i above = _mm256_set1_epi8(0x70);
  return ScaleSteps(bytes, count, range, [&](__m256i centred) {
    // Row by row the bytes' distance from the row's first entry: a byte of that row is
    // looked up in it, every other gives 0 there (a byte of an earlier row has wrapped
    // round to 0x10 or more).
    __m256i index = _mm256_xor_si256(centred, flip);
    __m256i out = _mm256_shuffle_epi8(rows[0], _mm256_adds_epu8(index, above));
    for (int row = 1; row < 16; ++row) {
      index = _mm256_sub_epi8(index, sixteen);
      out = _mm256_or_si256(out, _mm256_shuffle_epi8(rows[row], _mm256_adds_epu8(index, above)));
    }
    // ScaleSteps puts the top bit back as it flips a scaled sample.
    return _mm256_xor_si256(out, flip);
  });
}

}  // namespace VOC_KERNEL_NAMESPACE
}  // namespace gain
