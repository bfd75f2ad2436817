// Compiled for AVX-512 VBMI on its own: nothing here runs unless pc::HasAvx512Vbmi() says so.
#include "tools/gain/volume_vbmi.h"

#include "pc/vector_intrinsics.h"

namespace gain {
inline namespace VOC_KERNEL_NAMESPACE {

uint64_t ScaleVbmi(uint8_t* bytes, size_t count, const std::array<uint8_t, 256>& table,
                   ClipRange range) {
  // The table in four registers: a two-register permute looks up the low seven bits of a
  // byte in the first or the second half, and its high bit picks the half.
  const __m512i first_0 = _mm512_loadu_si512(table.data());
  const __m512i first_1 = _mm512_loadu_si512(table.data() + 64);
  const __m512i second_0 = _mm512_loadu_si512(table.data() + 128);
  const __m512i second_1 = _mm512_loadu_si512(table.data() + 192);
  const __m512i lowest = _mm512_set1_epi8(static_cast<char>(range.lowest));
  const __m512i highest = _mm512_set1_epi8(static_cast<char>(range.highest));
  uint64_t clipped = 0;
  for (size_t done = 0; done < count; done += 64) {
    // The last step takes only the bytes that are left; the others are neither read nor
    // written.
    const size_t left = count - done;
    const __mmask64 lanes = left >= 64 ? ~__mmask64{0} : (__mmask64{1} << left) - 1;
    uint8_t* at = bytes + done;
    const __m512i in = _mm512_maskz_loadu_epi8(lanes, at);
    const __m512i first = _mm512_permutex2var_epi8(first_0, in, first_1);
    const __m512i second = _mm512_permutex2var_epi8(second_0, in, second_1);
    const __m512i out = _mm512_mask_blend_epi8(_mm512_movepi8_mask(in), first, second);
    const __mmask64 outside =
        (_mm512_cmplt_epu8_mask(in, lowest) | _mm512_cmpgt_epu8_mask(in, highest)) & lanes;
    clipped += static_cast<uint64_t>(_mm_popcnt_u64(outside));
    _mm512_mask_storeu_epi8(at, lanes, out);
  }
  return clipped;
}

}  // namespace VOC_KERNEL_NAMESPACE
}  // namespace gain
