#include "tools/blend/mixing.h"

#include <algorithm>

#include "common/voc/voc.h"
#include "pc/processor.h"
#include "tools/blend/mixing_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace blend {
namespace {

// Adding and taking away 2^23 leaves a float below 2^23 rounded to an integer, an exact
// half to the even one: std::nearbyint without the library call, for the clipped range.
constexpr float kRoundingShift = 8388608.0f;

inline float MixSum(uint8_t a, uint8_t b, float mix_factor) {
  const float p = static_cast<float>(int{b} - voc::kSilenceByte) * mix_factor;
  return static_cast<float>(a) + p;
}

inline uint8_t MixOne(uint8_t a, uint8_t b, float mix_factor) {
  float s = MixSum(a, b, mix_factor);
  s = std::min(s, 255.0f);
  s = std::max(s, 1.0f);
  const float rounded = (s + kRoundingShift) - kRoundingShift;
  return static_cast<uint8_t>(rounded);
}

#if defined(__SSE2__)
// Four samples at once, lane by lane the same single-precision steps as MixOne; each
// lane that clips adds 1 to its lane of `clipped` (its mask, -1, is taken away).
inline __m128i MixFour(__m128i a, __m128i b, __m128 factor, __m128i& clipped) {
  const __m128i swing = _mm_sub_epi32(b, _mm_set1_epi32(voc::kSilenceByte));
  const __m128 p = _mm_mul_ps(_mm_cvtepi32_ps(swing), factor);
  __m128 s = _mm_add_ps(_mm_cvtepi32_ps(a), p);
  const __m128 outside =
      _mm_or_ps(_mm_cmpgt_ps(s, _mm_set1_ps(255.0f)), _mm_cmplt_ps(s, _mm_set1_ps(1.0f)));
  clipped = _mm_sub_epi32(clipped, _mm_castps_si128(outside));
  s = _mm_min_ps(s, _mm_set1_ps(255.0f));
  s = _mm_max_ps(s, _mm_set1_ps(1.0f));
  const __m128 shift = _mm_set1_ps(kRoundingShift);
  return _mm_cvttps_epi32(_mm_sub_ps(_mm_add_ps(s, shift), shift));
}

// Sixteen samples from `a` and `b` into `out`; those that clip are counted in the lanes
// of `clipped`.
inline void MixSixteen(const uint8_t* a, const uint8_t* b, __m128 factor, uint8_t* out,
                       __m128i& clipped) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i a8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i b8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  const __m128i a_low = _mm_unpacklo_epi8(a8, zero);
  const __m128i a_high = _mm_unpackhi_epi8(a8, zero);
  const __m128i b_low = _mm_unpacklo_epi8(b8, zero);
  const __m128i b_high = _mm_unpackhi_epi8(b8, zero);
  const __m128i m0 =
      MixFour(_mm_unpacklo_epi16(a_low, zero), _mm_unpacklo_epi16(b_low, zero), factor, clipped);
  const __m128i m1 =
      MixFour(_mm_unpackhi_epi16(a_low, zero), _mm_unpackhi_epi16(b_low, zero), factor, clipped);
  const __m128i m2 =
      MixFour(_mm_unpacklo_epi16(a_high, zero), _mm_unpacklo_epi16(b_high, zero), factor, clipped);
  const __m128i m3 =
      MixFour(_mm_unpackhi_epi16(a_high, zero), _mm_unpackhi_epi16(b_high, zero), factor, clipped);
  // Every value is 1..255, so the saturating packs keep it as it is.
  const __m128i mixed = _mm_packus_epi16(_mm_packs_epi32(m0, m1), _mm_packs_epi32(m2, m3));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), mixed);
}
#endif

}  // namespace

uint8_t MixSample(uint8_t a, uint8_t b, float mix_factor) { return MixOne(a, b, mix_factor); }

bool MixClips(uint8_t a, uint8_t b, float mix_factor) {
  const float s = MixSum(a, b, mix_factor);
  return s > 255.0f || s < 1.0f;
}

std::optional<MixFixed> MixFixedOf(float mix_factor) {
  for (int shift = 0; shift <= 6; ++shift) {
    const double scaled = static_cast<double>(mix_factor) * (1 << shift);  // exact
    // A signed byte, as the multiply-add takes it.
    if (!(scaled >= -128.0 && scaled <= 127.0)) return std::nullopt;
    const int multiplier = static_cast<int>(scaled);
    if (multiplier != scaled) continue;
    // The multiply-add's sums, and v with the rounding's half, at the corners.
    const int unit = 1 << shift;
    const int most = 255 * unit + 255 * std::max(multiplier, 0);
    const int least = 255 * std::min(multiplier, 0);
    const int v_most = 255 * unit + std::max(127 * multiplier, -128 * multiplier) + unit / 2;
    const int v_least = std::min(127 * multiplier, -128 * multiplier);
    if (most > 32767 || least < -32768 || v_most > 32767 || v_least < -32768) return std::nullopt;
    return MixFixed{multiplier, shift};
  }
  return std::nullopt;
}

uint64_t MixChunk(std::span<const uint8_t> a, std::span<const uint8_t> b, float mix_factor,
                  std::span<uint8_t> out, MixWay way) {
  size_t i = 0;
  uint64_t clipped = 0;
  if (way == MixWay::kWidest && (pc::HasAvx512() || pc::HasAvx2())) {
    const std::optional<MixFixed> fixed = pc::HasAvx512() ? std::nullopt : MixFixedOf(mix_factor);
    const KernelMixed mixed =
        pc::HasAvx512() ? MixAvx512(a.data(), b.data(), out.size(), mix_factor, out.data())
        : fixed         ? MixAvx2Fixed(a.data(), b.data(), out.size(), *fixed, out.data())
                        : MixAvx2(a.data(), b.data(), out.size(), mix_factor, out.data());
    i = mixed.done;
    clipped = mixed.clipped;
  }
#if defined(__SSE2__)
  const __m128 factor = _mm_set1_ps(mix_factor);
  // Counted lane by lane and added up once: a chunk holds far fewer than 2^32 samples.
  __m128i lanes = _mm_setzero_si128();
  for (; i + 16 <= out.size(); i += 16) MixSixteen(&a[i], &b[i], factor, &out[i], lanes);
  alignas(16) uint32_t counts[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(counts), lanes);
  clipped += uint64_t{counts[0]} + counts[1] + counts[2] + counts[3];
#endif
  for (; i < out.size(); ++i) {
    clipped += static_cast<uint64_t>(MixClips(a[i], b[i], mix_factor));
    out[i] = MixOne(a[i], b[i], mix_factor);
  }
  return clipped;
}

std::string_view MixWayName(MixWay way) {
  if (way == MixWay::kWidest && pc::HasAvx512()) return "AVX-512";
  if (way == MixWay::kWidest && pc::HasAvx2()) return "AVX2";
  return "SSE2";
}

std::string_view MixWayNameFor(float mix_factor) {
  if (!pc::HasAvx512() && pc::HasAvx2() && MixFixedOf(mix_factor)) return "AVX2 16-bit steps";
  return MixWayName();
}

int LongerSource(int64_t size_1, int64_t size_2) { return size_1 >= size_2 ? 1 : 2; }

int32_t MixedStretchLength(int32_t shorter_size) {
  // The prefix and the final byte (a single-block file's terminator) are not mixed.
  return std::max(0, shorter_size - voc::kPrefixSize - 1);
}

}  // namespace blend
