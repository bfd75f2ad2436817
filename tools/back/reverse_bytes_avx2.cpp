// Compiled with -mavx2 on its own: nothing here runs unless pc::HasAvx2() says so.
#include "tools/back/reverse_bytes_avx2.h"

#include "pc/vector_intrinsics.h"

namespace back {
inline namespace VOC_KERNEL_NAMESPACE {

namespace {

// A word's 32 bytes in the opposite order: each 16-byte half turned over, then the two
// halves swapped.
inline __m256i Turned(__m256i word) {
  const __m256i turn = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,  //
                                        15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const __m256i halves = _mm256_shuffle_epi8(word, turn);
  return _mm256_permute2x128_si256(halves, halves, 1);
}

}  // namespace

size_t ReverseAvx2(uint8_t* bytes, size_t count) {
  size_t done = 0;
  for (; count - 2 * done >= 64; done += 32) {
    auto* head = reinterpret_cast<__m256i*>(bytes + done);
    auto* tail = reinterpret_cast<__m256i*>(bytes + count - done - 32);
    const __m256i front = _mm256_loadu_si256(head);
    const __m256i back = _mm256_loadu_si256(tail);
    _mm256_storeu_si256(head, Turned(back));
    _mm256_storeu_si256(tail, Turned(front));
  }
  return done;
}

}  // namespace VOC_KERNEL_NAMESPACE
}  // namespace back
