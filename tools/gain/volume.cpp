/*
 * Turns a percentage and a mode into a volume factor and scales unsigned 8-bit samples about 128
 * by it, in place, counting the ones that clip. ScaleSample defines the right result for a byte,
 * and MakeSampleMap tabulates it for all 256 values. The map also records which vector ways
 * reproduce that table for the factor, so a faster way changes the speed and not the bytes. It has
 * to be built before ScaleChunk, which hands ranges to ScaleRange, where the recorded flags choose
 * the way. Clips are counted from the bytes as they were before scaling, against the map's kept
 * range.
 */
#include "tools/gain/volume.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/voc/rounding.h"
#include "pc/keyboard.h"
#include "pc/processor.h"

namespace gain {

// The search is case-sensitive, and D wins because its test comes second and overwrites the first.
// The views returned are of literals, so they outlive the entry.
std::string_view ModeText(std::string_view mode_entry) {
  std::string_view mode;
  if (mode_entry.find('I') != std::string_view::npos) mode = "Increase";
  if (mode_entry.find('D') != std::string_view::npos) mode = "Decrease";
  return mode;
}

int EntryNumber(std::string_view entry) {
  int number = 0;
  for (const char c : entry) {
    // Everything but digits is passed over, even between digits: "1 2 " gives 12, and a minus sign
    // or a decimal point has no effect.
    if (c >= '0' && c <= '9') number = number * 10 + (c - '0');
  }
  return number;
}

float VolumeFactor(int percent, bool increase) {
  float factor = static_cast<float>(percent);
  // Both steps round to single precision, and the later exactness checks depend on the resulting
  // bits. 50 gives 0.5, or 1.5 for an increase; 0 without an increase turns every sample into 128.
  factor = factor / 100.0f;
  if (increase) factor = factor + 1.0f;
  return factor;
}

std::string PercentText(float volume_factor) {
  const float percent = volume_factor * 100.0f;
  char text[32];
  std::snprintf(text, sizeof text, " %.7g%%", static_cast<double>(percent));
  return text;
}

namespace {

// The scaled value before it is clipped to the byte range.
double ScaledValue(uint8_t byte, float volume_factor) {
  const int s = byte - 128;
  // The product of an 8-bit and a 24-bit value is exact in double precision.
  return voc::RoundHalfEven(s * static_cast<double>(volume_factor)) + 128;
}

}  // namespace

// The value is already whole, so the cast drops nothing, but the clipping must come first:
// converting a double outside the byte range is undefined. At 1.5, 200 gives 72 * 1.5 + 128 = 236,
// while 255 gives 190 + 128 = 318 and is clipped to 255.
uint8_t ScaleSample(uint8_t byte, float volume_factor) {
  const double v = ScaledValue(byte, volume_factor);
  return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

bool SampleClips(uint8_t byte, float volume_factor) {
  const double v = ScaledValue(byte, volume_factor);
  return v < 0 || v > 255;
}

ClipRange ClipRangeOf(float volume_factor) {
  // 128 never clips, and the farther a byte lies from it the larger its scaled value.
  ClipRange range{0, 255};
  while (SampleClips(static_cast<uint8_t>(range.lowest), volume_factor)) ++range.lowest;
  while (SampleClips(static_cast<uint8_t>(range.highest), volume_factor)) --range.highest;
  // For 1.5 this is 43..212: 43 scales to exactly 0 and 42 to -1, while 212 gives 254 and 213
  // gives 256.
  return range;
}

// For 1.5, shift 0 gives the inexact multiplier 2 and shift 1 gives 3, which is exact, so the
// result is 3 / 2. For 0.3 the search ends at 154 / 512, merely the nearest steps, so the caller
// still has to compare their bytes with the table.
std::optional<FixedFactor> FixedFactorOf(float volume_factor) {
  // The largest shift whose multiplier stays below 256, and no larger than one that makes
  // the factor whole. The products of 127 and the roundings' half fit 16 bits.
  std::optional<FixedFactor> best;
  for (int shift = 0; shift <= 15; ++shift) {
    const double scaled = static_cast<double>(volume_factor) * (1 << shift);  // exact
    const auto multiplier = static_cast<int>(voc::RoundHalfEven(scaled));
    if (multiplier > 255) break;
    // The positive side sets the limit, since rounding adds to the product: 127 * 255 + 512 =
    // 32897 would overflow at shift 10, while -128 * 255 = -32640 fits.
    if (127 * multiplier + (shift > 0 ? 1 << (shift - 1) : 0) > 32767) break;
    best = FixedFactor{multiplier, shift};
    if (scaled == multiplier) break;
  }
  return best;
}

SampleTable MakeSampleTable(float volume_factor) {
  SampleTable table;
  for (int byte = 0; byte < 256; ++byte) {
    table[byte] = ScaleSample(static_cast<uint8_t>(byte), volume_factor);
  }
  return table;
}

namespace {

#if defined(__SSE2__)
// Sixteen bytes: (byte - 128) * factor in single precision, rounded half to even (the
// processor's default rounding), + 128, and the saturating packs clip to 0..255. The
// bytes outside kept_low..kept_high, the ones that clip, are added to the two 64-bit
// lanes of `clipped`.
inline void ScaleSixteen(uint8_t* bytes, __m128 factor, __m128i kept_low, __m128i kept_high,
                         __m128i& clipped) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i centre = _mm_set1_epi32(128);
  const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  // SSE2 has no unsigned byte comparison, so a byte counts as at least the lower bound when the
  // maximum of the two is the byte itself, and likewise with the minimum for the upper bound.
  const __m128i kept = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(in, kept_low), in),
                                     _mm_cmpeq_epi8(_mm_min_epu8(in, kept_high), in));
  // 1 in each byte that clips, summed by the sum of absolute differences from 0.
  const __m128i outside = _mm_andnot_si128(kept, _mm_set1_epi8(1));
  clipped = _mm_add_epi64(clipped, _mm_sad_epu8(outside, zero));
  const __m128i low = _mm_unpacklo_epi8(in, zero);
  const __m128i high = _mm_unpackhi_epi8(in, zero);
  const auto scale = [&](__m128i four) {
    const __m128 centred = _mm_cvtepi32_ps(_mm_sub_epi32(four, centre));
    return _mm_add_epi32(_mm_cvtps_epi32(_mm_mul_ps(centred, factor)), centre);
  };
  const __m128i a = scale(_mm_unpacklo_epi16(low, zero));
  const __m128i b = scale(_mm_unpackhi_epi16(low, zero));
  const __m128i c = scale(_mm_unpacklo_epi16(high, zero));
  const __m128i d = scale(_mm_unpackhi_epi16(high, zero));
  // The first pack saturates to signed 16 bits and the second to 0..255, so a value too large for
  // 16 bits still ends at the correct limit. Sample order is kept.
  const __m128i out = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), out);
}

// The sum of the two 64-bit lanes.
inline uint64_t LaneSum(__m128i lanes) {
  alignas(16) uint64_t sums[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(sums), lanes);
  return sums[0] + sums[1];
}
#endif

// The bytes of [begin, end) that clip.
uint64_t CountClipped(const uint8_t* bytes, size_t begin, size_t end, const SampleMap& map) {
  uint64_t clipped = 0;
  for (size_t i = begin; i < end; ++i) {
    clipped += static_cast<uint64_t>(bytes[i] < map.kept.lowest || bytes[i] > map.kept.highest);
  }
  return clipped;
}

// Eight bytes a load and a store; each still goes through the table on its own.
void ScaleByTable(uint8_t* bytes, size_t begin, size_t end, const SampleTable& table) {
  size_t i = begin;
  for (; i + 8 <= end; i += 8) {
    uint64_t in;
    std::memcpy(&in, bytes + i, 8);
    // Each entry returns to the position its index came from, so the byte order of the machine
    // doesn't matter. The entries are widened before shifting because an int can't be shifted by
    // 32 or more.
    const uint64_t out =
        uint64_t{table[in & 0xFF]} | uint64_t{table[(in >> 8) & 0xFF]} << 8 |
        uint64_t{table[(in >> 16) & 0xFF]} << 16 | uint64_t{table[(in >> 24) & 0xFF]} << 24 |
        uint64_t{table[(in >> 32) & 0xFF]} << 32 | uint64_t{table[(in >> 40) & 0xFF]} << 40 |
        uint64_t{table[(in >> 48) & 0xFF]} << 48 | uint64_t{table[in >> 56]} << 56;
    std::memcpy(bytes + i, &out, 8);
  }
  for (; i < end; ++i) bytes[i] = table[bytes[i]];
}

uint64_t ScaleRange(uint8_t* bytes, size_t begin, size_t end, const SampleMap& map) {
  if (map.vbmi) {
    return ScaleVbmi(bytes + begin, end - begin, map.table, map.kept);
  }
  // `i` is the first byte not yet scaled. Each stage starts there, because scaling is in place and
  // a second pass would apply the factor twice. With AVX2 and exact SSE2 lanes, 60 bytes go as 32,
  // then 16, then 12 through the table.
  size_t i = begin;
  uint64_t clipped = 0;
  if (map.fixed) {
    const Avx2Scaled scaled = ScaleAvx2Fixed(bytes + begin, end - begin, *map.fixed, map.kept);
    i += scaled.done;
    clipped += scaled.clipped;
  } else if (map.avx2) {
    const Avx2Scaled scaled = ScaleAvx2(bytes + begin, end - begin, map.volume_factor, map.kept);
    i += scaled.done;
    clipped += scaled.clipped;
  } else if (map.avx2_table) {
    const Avx2Scaled scaled = LookUpAvx2(bytes + begin, end - begin, map.table, map.kept);
    i += scaled.done;
    clipped += scaled.clipped;
  }
#if defined(__SSE2__)
  if (map.vector_exact) {
    const __m128 factor = _mm_set1_ps(map.volume_factor);
    const __m128i low = _mm_set1_epi8(static_cast<char>(map.kept.lowest));
    const __m128i high = _mm_set1_epi8(static_cast<char>(map.kept.highest));
    __m128i lanes = _mm_setzero_si128();
    for (; i + 16 <= end; i += 16) ScaleSixteen(bytes + i, factor, low, high, lanes);
    clipped += LaneSum(lanes);
  }
#endif
  // Counted before the bytes are replaced.
  clipped += CountClipped(bytes, i, end, map);
  ScaleByTable(bytes, i, end, map.table);
  return clipped;
}

}  // namespace

SampleMap MakeSampleMap(float volume_factor) {
  const ClipRange kept = ClipRangeOf(volume_factor);
  SampleMap map{MakeSampleTable(volume_factor), volume_factor, false, kept};
#if defined(__SSE2__)
  std::array<uint8_t, 256> all;
  for (int byte = 0; byte < 256; ++byte) all[byte] = static_cast<uint8_t>(byte);
  const __m128 factor = _mm_set1_ps(volume_factor);
  const __m128i low = _mm_set1_epi8(static_cast<char>(map.kept.lowest));
  const __m128i high = _mm_set1_epi8(static_cast<char>(map.kept.highest));
  __m128i lanes = _mm_setzero_si128();
  // A trial run over every byte value; its clip count is dropped. A lane's result depends on its
  // own byte alone, so agreement on these 256 values holds for any data.
  for (size_t i = 0; i < all.size(); i += 16)
    ScaleSixteen(all.data() + i, factor, low, high, lanes);
  map.vector_exact = all == map.table;
#endif
  if (pc::HasAvx2()) {
    std::array<uint8_t, 256> wide;
    for (int byte = 0; byte < 256; ++byte) wide[byte] = static_cast<uint8_t>(byte);
    ScaleAvx2(wide.data(), wide.size(), volume_factor, kept);
    map.avx2 = wide == map.table;
    if (const std::optional<FixedFactor> fixed = FixedFactorOf(volume_factor)) {
      // The previous trial scaled the array in place, so it is filled again before the next one.
      for (int byte = 0; byte < 256; ++byte) wide[byte] = static_cast<uint8_t>(byte);
      ScaleAvx2Fixed(wide.data(), wide.size(), *fixed, kept);
      if (wide == map.table) map.fixed = fixed;
    }
    map.avx2_table = !map.fixed && !map.avx2;
  }
  map.vbmi = pc::HasAvx512Vbmi();
  return map;
}

// The tests must keep the order of precedence in ScaleRange. SSE2 is reached only without AVX2,
// since MakeSampleMap sets one of the three AVX2 ways whenever the processor has it.
std::string_view WayName(const SampleMap& map) {
  if (map.vbmi) return "AVX-512 VBMI table lookups";
  if (map.fixed) return "AVX2 16-bit steps";
  if (map.avx2) return "AVX2 single precision";
  if (map.avx2_table) return "AVX2 table lookups";
  if (map.vector_exact) return "SSE2 single precision";
  return "table, byte by byte";
}

// `count` must not exceed the chunk's size, which isn't checked here. `clipped` is added to and
// never reset, so it can total several chunks.
bool ScaleChunk(std::span<uint8_t> chunk, size_t count, const SampleMap& map,
                pc::Keyboard& keyboard, uint64_t& clipped) {
  uint8_t* bytes = chunk.data();
  return keyboard.RunPolled(count, [bytes, &map, &clipped](size_t begin, size_t end) {
    clipped += ScaleRange(bytes, begin, end, map);
  });
}

}  // namespace gain
