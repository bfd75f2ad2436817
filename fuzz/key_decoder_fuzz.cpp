// The key decoder on any bytes: each key it finds is made of 1 to all of the bytes it was
// given, it never reads past them, and decoding a whole input key by key always ends.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_folder.h"
#include "pc/terminal/key_decoder.h"

namespace {

using pc::terminal::DecodedKey;
using pc::terminal::DecodeKey;

void Expect(bool holds, const char* what) {
  if (!holds) fuzz::FuzzFolder::Die(what);
}

// The decoder sees exactly `bytes`, in a buffer of their size, so that the address
// sanitizer catches a read one past them.
DecodedKey DecodeExactly(std::span<const uint8_t> bytes, bool final) {
  const auto copy = std::make_unique<uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), copy.get());
  const DecodedKey decoded = DecodeKey({copy.get(), bytes.size()}, final);
  if (decoded.kind != DecodedKey::Kind::kNeedMore) {
    Expect(decoded.length >= 1 && decoded.length <= bytes.size(),
           "a key's length lies outside [1, input size]");
  }
  return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> input(data, size);
  for (size_t at = 0; at < size;) {
    const std::span<const uint8_t> rest = input.subspan(at);
    const DecodedKey final = DecodeExactly(rest, true);
    // With no more bytes to come, a sequence cut short falls apart into keys.
    Expect(final.kind != DecodedKey::Kind::kNeedMore, "no key at the end of the input");
    const DecodedKey waiting = DecodeExactly(rest, false);
    // Bytes that make a whole key mean the same whether or not more may follow.
    if (waiting.kind != DecodedKey::Kind::kNeedMore) {
      Expect(waiting == final, "a whole key decodes differently when more may follow");
    }
    at += final.length;
  }
  return 0;
}
