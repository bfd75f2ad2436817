// Compiled with -mavx2 on its own: nothing here runs unless pc::HasAvx2() says so.
#include "pc/vector_intrinsics.h"
#include "tools/pace/resample_kernels.h"

namespace pace {
inline namespace VOC_KERNEL_NAMESPACE {
namespace {

// A byte shuffle takes the low four bits of an index within its 16-byte half and gives 0
// where the index's top bit is set. Piece j of a window holds its bytes 16 j to 16 j + 15:
// an offset less 16 j, with 0x70 added with saturation, keeps its top bit clear for the
// offsets of that piece only (those below it wrap round to 0xD0 or more).
template <int Pieces>
inline __m256i PickFromWindow(const uint8_t* from_0, const uint8_t* from_1, __m256i offsets) {
  __m256i picked = _mm256_setzero_si256();
  for (int piece = 0; piece < Pieces; ++piece) {
    const __m256i window =
        _mm256_setr_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from_0 + 16 * piece)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(from_1 + 16 * piece)));
    const __m256i index =
        _mm256_adds_epu8(_mm256_sub_epi8(offsets, _mm256_set1_epi8(static_cast<char>(16 * piece))),
                         _mm256_set1_epi8(0x70));
    picked = _mm256_or_si256(picked, _mm256_shuffle_epi8(window, index));
  }
  return picked;
}

// The blocks of [first, last), two a step (one in each 128-bit half), each from a window of
// 16 x Pieces bytes at its base.
template <int Pieces>
void PickBlocks(uint8_t* out, const uint8_t* in, size_t in_size, const uint16_t* bases,
                const uint8_t* offsets, size_t first, size_t last) {
  // The window of a block whose base lies that near the end would reach past it.
  const auto whole = [&](size_t block) { return bases[block] + size_t{16 * Pieces} <= in_size; };
  size_t block = first;
  for (; block + 2 <= last && whole(block) && whole(block + 1); block += 2) {
    const __m256i index =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + kAvx2Block * block));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + kAvx2Block * block),
                        PickFromWindow<Pieces>(in + bases[block], in + bases[block + 1], index));
  }
  // A last block on its own, or the blocks near the end, byte by byte.
  for (; block < last; ++block) {
    for (size_t j = 0; j < kAvx2Block; ++j) {
      const size_t at = kAvx2Block * block + j;
      out[at] = in[bases[block] + offsets[at]];
    }
  }
}

}  // namespace

void PickBlocksAvx2(uint8_t* out, const uint8_t* in, size_t in_size, const uint16_t* bases,
                    const uint8_t* offsets, size_t first, size_t last) {
  PickBlocks<kAvx2Reach / 16>(out, in, in_size, bases, offsets, first, last);
}

void PickBlocksAvx2Wide(uint8_t* out, const uint8_t* in, size_t in_size, const uint16_t* bases,
                        const uint8_t* offsets, size_t first, size_t last) {
  PickBlocks<kAvx2WideReach / 16>(out, in, in_size, bases, offsets, first, last);
}

}  // namespace VOC_KERNEL_NAMESPACE
}  // namespace pace
