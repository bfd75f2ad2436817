#include "tools/back/reverse_bytes.h"

#include <cassert>
#include <cstring>

#include "pc/processor.h"
#include "tools/back/reverse_bytes_avx2.h"

namespace back {

void ReverseBytes(std::span<const uint8_t> bytes, std::span<uint8_t> reversed) {
  assert(reversed.size() == bytes.size());
  const size_t n = bytes.size();
  size_t i = pc::HasAvx2() ? ReverseAvx2(bytes.data(), n, reversed.data()) : 0;
  // Eight bytes at a time: a word from the end, its byte order swapped, at the front.
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + n - i - 8, sizeof word);
    word = __builtin_bswap64(word);
    std::memcpy(reversed.data() + i, &word, sizeof word);
  }
  for (; i < n; ++i) reversed[i] = bytes[n - 1 - i];
}

std::string_view ReverseWayName() { return pc::HasAvx2() ? "AVX2" : "eight bytes a step"; }

}  // namespace back
