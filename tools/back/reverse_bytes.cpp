/*
 * Reverses a buffer in place from both ends inward: AVX2 blocks where available, then eight-byte
 * words, then single bytes.
 */
#include "tools/back/reverse_bytes.h"

#include <algorithm>
#include <cstring>

#include "pc/processor.h"
#include "tools/back/reverse_bytes_avx2.h"

namespace back {

void ReverseBytes(std::span<uint8_t> bytes) {
  const size_t done = pc::HasAvx2() ? ReverseAvx2(bytes.data(), bytes.size()) : 0;
  uint8_t* front = bytes.data() + done;
  uint8_t* back = bytes.data() + bytes.size() - done;
  // Eight bytes from each end, each word's byte order swapped, the two words swapped.
  while (back - front >= 16) {
    uint64_t head;
    uint64_t tail;
    // Both ends are loaded before either store, which would overwrite the other's source.
    std::memcpy(&head, front, sizeof head);
    std::memcpy(&tail, back - 8, sizeof tail);
    head = __builtin_bswap64(head);
    tail = __builtin_bswap64(tail);
    std::memcpy(front, &tail, sizeof tail);
    std::memcpy(back - 8, &head, sizeof head);
    front += 8;
    back -= 8;
  }
  // Under 16 bytes remain: of 100, AVX2 turns 64, two word steps 32, this the last 4.
  std::reverse(front, back);
}

std::string_view ReverseWayName() { return pc::HasAvx2() ? "AVX2" : "eight bytes a step"; }

}  // namespace back
