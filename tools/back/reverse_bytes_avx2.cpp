// Compiled with -mavx2 on its own: nothing here runs unless pc::HasAvx2() says so.
#include "tools/back/reverse_bytes_avx2.h"

#include "pc/vector_intrinsics.h"

namespace back {
inline namespace VOC_KERNEL_NAMESPACE {

size_t ReverseAvx2(const uint8_t* bytes, size_t count, uint8_t* reversed) {
  // Each 16-byte half turned over, then the two halves swapped.
  const __m256i turn = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,  //
                                        15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  size_t done = 0;
  for (; done + 32 <= count; done += 32) {
    const __m256i word =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + count - done - 32));
    const __m256i halves = _mm256_shuffle_epi8(word, turn);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(reversed + done),
                        _mm256_permute2x128_si256(halves, halves, 1));
  }
  return done;
}

}  // namespace VOC_KERNEL_NAMESPACE
}  // namespace back
