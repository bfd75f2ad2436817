#pragma once

// VOCGAIN's arithmetic: the volume factor in single precision and the per-sample
// scaling about the zero line 128, rounded half to even and clipped to the byte range.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pc/keyboard.h"
#include "tools/gain/volume_avx2.h"
#include "tools/gain/volume_vbmi.h"

namespace gain {

// "Increase" or "Decrease" from the mode entry (D wins over I); empty for neither.
std::string_view ModeText(std::string_view mode_entry);

// The number the digits of an entry form, blanks skipped; 0 without digits.
int EntryNumber(std::string_view entry);

// percent / 100, plus 1 for an increase; an empty mode behaves as a decrease.
float VolumeFactor(int percent, bool increase);

// The "Vol Percent: " value: the factor times 100 in single precision, at most seven
// significant digits, with its leading blank and "%".
std::string PercentText(float volume_factor);

// The transform of one sample byte.
uint8_t ScaleSample(uint8_t byte, float volume_factor);
// True when the scaled value lies outside 0..255, so that ScaleSample clips it.
bool SampleClips(uint8_t byte, float volume_factor);

// ScaleSample for every byte value, so the run loop looks a byte up.
using SampleTable = std::array<uint8_t, 256>;
SampleTable MakeSampleTable(float volume_factor);

// The scaling of one run: the table, and whether sixteen bytes at a time in single
// precision give exactly the table's bytes for this factor (checked on all 256 values
// when it is made; where the single product could round across a half, they may not).
// Where the processor has AVX2 and it is exact for the factor too, thirty-two bytes at a
// time; where it has AVX-512 VBMI, the table itself sixty-four bytes at a time.
struct SampleMap {
  SampleTable table;
  float volume_factor;
  bool vector_exact;
  // The bytes scaled without clipping; all others clip (the scaled value grows with the
  // byte's distance from 128).
  ClipRange kept;
  bool avx2 = false;  // the AVX2 lanes give the table's bytes for this factor
  // The factor as 16-bit integer steps, where the processor has AVX2 and they give the
  // table's bytes for it: taken before the single-precision lanes.
  std::optional<FixedFactor> fixed = std::nullopt;
  // The processor has AVX2: the table itself thirty-two bytes at a time, for a factor
  // neither lanes serve.
  bool avx2_table = false;
  // The processor looks the table up sixty-four bytes at a time: taken before all others.
  bool vbmi = false;
};

// The bytes `volume_factor` scales without clipping.
ClipRange ClipRangeOf(float volume_factor);
// The nearest 16-bit integer steps for `volume_factor` (its own value where it is a
// multiple of a power of two small enough), if any keep every product within 16 bits.
std::optional<FixedFactor> FixedFactorOf(float volume_factor);
SampleMap MakeSampleMap(float volume_factor);
// The way the map scales whole chunks, in a few words ("AVX2 16-bit steps").
std::string_view WayName(const SampleMap& map);

// Scales the first `count` bytes of a chunk in place, polling the keyboard after each
// byte, and adds the samples it clipped to `clipped`; false when Esc was pressed (the
// rest of the chunk is left as it was).
bool ScaleChunk(std::span<uint8_t> chunk, size_t count, const SampleMap& map,
                pc::Keyboard& keyboard, uint64_t& clipped);

}  // namespace gain
