#pragma once

// VOCBLEND's mixing: each output byte is source 1's byte plus source 2's swing about the
// SilenceByte scaled by the MixFactor, in single precision, clipped to 1..255 and rounded
// half to even. Silence mixed with silence stays 128 at every factor.

#include <cstdint>
#include <span>
#include <string_view>

namespace blend {

inline constexpr int kMixChunkSize = 4096;

// p = (b - 128) * mix_factor, s = a + p (each rounded to single), clipped, rounded.
uint8_t MixSample(uint8_t a, uint8_t b, float mix_factor);

// True when the sum lies outside 1..255, so that MixSample clips it.
bool MixClips(uint8_t a, uint8_t b, float mix_factor);

// The widest way the processor has (AVX-512, else AVX2, else SSE2), or SSE2 alone, as on a
// processor without either.
enum class MixWay { kWidest, kSse2 };

// out[i] = MixSample(a[i], b[i]) for spans of one length; sixteen samples at a time,
// with the same single-precision steps in every lane. `out` may be `a` itself: each
// sample is read before its own place is written. Returns how many of them were clipped.
uint64_t MixChunk(std::span<const uint8_t> a, std::span<const uint8_t> b, float mix_factor,
                  std::span<uint8_t> out, MixWay way = MixWay::kWidest);

// The way MixChunk takes on this processor, in a few words.
std::string_view MixWayName(MixWay way = MixWay::kWidest);
// The widest way for `mix_factor`: on a processor with AVX2 and no AVX-512, a factor that
// is a whole number over a small power of two takes 16-bit whole-number steps.
std::string_view MixWayNameFor(float mix_factor);

// 1 when source 1 is at least as long as source 2, else 2.
int LongerSource(int64_t size_1, int64_t size_2);

// The bytes mixed: the shorter source's whole sound data but its final byte, bytes 32 to
// L - 2 of a source of L bytes, so max(0, L - 33). The caller mixes them in chunks of
// kMixChunkSize and a last shorter chunk.
int32_t MixedStretchLength(int32_t shorter_size);

}  // namespace blend
