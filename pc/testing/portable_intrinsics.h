#pragma once

// The x86 intrinsics the vector kernels use, for the tests' portable build of them:
// SIMDe's versions under the intrinsics' own names, and for the few that SIMDe 0.7.4 does
// not have, a lane-by-lane version here. Each does what the instruction's reference says,
// lane for lane, so that a kernel's tests check the kernel and not these.

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx2.h>
#include <simde/x86/avx512.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// The mask types, as the compiler's header names them.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
using __mmask16 = simde__mmask16;
using __mmask64 = simde__mmask64;

namespace portable_intrinsics {

template <typename T, typename Vector>
inline void Lanes(const Vector& v, T* lanes) {
  std::memcpy(lanes, &v, sizeof v);
}

template <typename Vector, typename T>
inline Vector FromLanes(const T* lanes) {
  Vector v;
  std::memcpy(&v, lanes, sizeof v);
  return v;
}

}  // namespace portable_intrinsics

// Sixteen bytes zero-extended to sixteen 32-bit lanes.
inline __m512i _mm512_cvtepu8_epi32(__m128i bytes) {
  uint8_t in[16];
  int32_t out[16];
  portable_intrinsics::Lanes(bytes, in);
  for (int i = 0; i < 16; ++i) out[i] = in[i];
  return portable_intrinsics::FromLanes<__m512i>(out);
}

inline __m512 _mm512_cvtepi32_ps(__m512i v) {
  int32_t in[16];
  float out[16];
  portable_intrinsics::Lanes(v, in);
  for (int i = 0; i < 16; ++i) out[i] = static_cast<float>(in[i]);
  return portable_intrinsics::FromLanes<__m512>(out);
}

// Toward zero, as the instruction converts (its lanes here are never out of range).
inline __m512i _mm512_cvttps_epi32(__m512 v) {
  float in[16];
  int32_t out[16];
  portable_intrinsics::Lanes(v, in);
  for (int i = 0; i < 16; ++i) out[i] = static_cast<int32_t>(in[i]);
  return portable_intrinsics::FromLanes<__m512i>(out);
}

// The low byte of each 32-bit lane.
inline __m128i _mm512_cvtepi32_epi8(__m512i v) {
  int32_t in[16];
  uint8_t out[16];
  portable_intrinsics::Lanes(v, in);
  for (int i = 0; i < 16; ++i) out[i] = static_cast<uint8_t>(in[i]);
  return portable_intrinsics::FromLanes<__m128i>(out);
}

inline int _mm512_reduce_add_epi32(__m512i v) {
  uint32_t in[16];
  portable_intrinsics::Lanes(v, in);
  uint32_t sum = 0;
  for (const uint32_t lane : in) sum += lane;
  return static_cast<int>(sum);
}

// Only the bytes of the mask's lanes are read; the others are 0.
inline __m512i _mm512_maskz_loadu_epi8(__mmask64 lanes, const void* from) {
  uint8_t out[64] = {};
  const auto* bytes = static_cast<const uint8_t*>(from);
  for (int i = 0; i < 64; ++i) {
    if ((lanes >> i) & 1) out[i] = bytes[i];
  }
  return portable_intrinsics::FromLanes<__m512i>(out);
}

// Only the bytes of the mask's lanes are written.
inline void _mm512_mask_storeu_epi8(void* to, __mmask64 lanes, __m512i v) {
  uint8_t in[64];
  portable_intrinsics::Lanes(v, in);
  auto* bytes = static_cast<uint8_t*>(to);
  for (int i = 0; i < 64; ++i) {
    if ((lanes >> i) & 1) bytes[i] = in[i];
  }
}

inline long long _mm_popcnt_u64(uint64_t v) { return __builtin_popcountll(v); }
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)
